#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "state/byte_io.h"
#include "state/decoder.h"
#include "state/encoder.h"
#include "state/reader.h"
#include "state/writer.h"

using Bytes = std::vector<uint8_t>;

// Bytes of a symbol name or text, for building expected encodings.
inline Bytes ascii(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One value written as the first thing of a document, without the file header.
template <class Boards = BoardTypes, class T>
Bytes encode_value(const T& value) {
  MemorySink sink;
  Encoder encoder(sink);
  Writer<Boards>(encoder).write(value);
  return sink.bytes();
}

// One value read from bytes without a file header; throws StateError on failure.
template <class T, class Boards = BoardTypes>
T decode_value(const Bytes& bytes) {
  MemorySource source(bytes);
  Decoder decoder(source, UINT64_MAX);
  T value{};
  Reader<Boards>(decoder).read(value, "value");
  return value;
}

// The error text of reading bytes as T, or "" when it reads.
template <class T, class Boards = BoardTypes>
std::string decode_error(const Bytes& bytes) {
  try {
    decode_value<T, Boards>(bytes);
    return "";
  } catch (const StateError& e) {
    return e.what();
  }
}
