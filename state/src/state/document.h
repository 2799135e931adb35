#pragma once
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <variant>

#include "common/result.h"
#include "mapper/board_table.h"
#include "state/byte_io.h"
#include "state/decoder.h"
#include "state/encoder.h"
#include "state/reader.h"
#include "state/writer.h"

// Saving and loading one document: the header with its version, then the document record.
// Failures come back as the error text; nothing is thrown to the caller.

template <class Boards = BoardTypes, class Doc>
Result<std::monostate> save_document(const Doc& doc, ByteSink& sink) {
  try {
    Encoder encoder(sink);
    encoder.header(0);
    Writer<Boards>(encoder).write(doc);
    sink.finish();
    return std::monostate{};
  } catch (const std::exception& e) {
    return Result<std::monostate>::failure(e.what());
  }
}

// The same document into a buffer the caller keeps from one document to the next.
template <class Boards = BoardTypes, class Doc>
Result<std::monostate> save_document(const Doc& doc, std::vector<uint8_t>& out) {
  try {
    Encoder encoder(out);
    encoder.header(0);
    Writer<Boards>(encoder).write(doc);
    return std::monostate{};
  } catch (const std::exception& e) {
    return Result<std::monostate>::failure(e.what());
  }
}

// `budget` limits the payload bytes (text, names) the reader may take; the save-state loader
// leaves it unlimited. Bytes after the document are not read.
template <class Doc, class Boards = BoardTypes>
Result<Doc> decode_document(Decoder& decoder) {
  try {
    decoder.header();
    // A console record is large; it is built on the heap, not the stack.
    auto doc = std::make_unique<Doc>();
    Reader<Boards>(decoder).read(*doc, "");
    return Result<Doc>(std::move(*doc));
  } catch (const std::exception& e) {
    return Result<Doc>::failure(e.what());
  }
}

template <class Doc, class Boards = BoardTypes>
Result<Doc> load_document(ByteSource& source,
                          uint64_t budget = std::numeric_limits<uint64_t>::max()) {
  Decoder decoder(source, budget);
  return decode_document<Doc, Boards>(decoder);
}

// The same from bytes in memory, read without a call per atom.
template <class Doc, class Boards = BoardTypes>
Result<Doc> load_document(std::span<const uint8_t> bytes,
                          uint64_t budget = std::numeric_limits<uint64_t>::max()) {
  Decoder decoder(bytes, budget);
  return decode_document<Doc, Boards>(decoder);
}
