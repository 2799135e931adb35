#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/atom.h"
#include "state/byte_io.h"

// An Int or UInt payload, widened. A UInt of 16 bytes may exceed the signed range, so the two
// kinds keep their own representation.
struct IntValue {
  bool is_signed = false;
  __int128 s = 0;
  unsigned __int128 u = 0;
};

// How a record's entries are delimited: a counted Map, or a DynamicMap ending at DynamicEnd.
struct MapCursor {
  bool dynamic = false;
  uint64_t remaining = 0;
};

// Reads atoms from a source, one atom of look-ahead, keeping the document's symbol table and
// the allocation budget. Every failure throws StateError with the reader's error text.
class Decoder {
 public:
  Decoder(ByteSource& source, uint64_t budget) : source_(&source), budget_(budget) {}
  // Reads from bytes the caller keeps alive and unchanged while the decoder runs; the same
  // results as through a MemorySource, without a call per atom.
  Decoder(std::span<const uint8_t> bytes, uint64_t budget)
      : budget_(budget), in_memory_(true), cur_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // The three signature bytes (bitwise: extra bits are tolerated) and version 0 or 1.
  void header();

  Atom next();
  const Atom& peek();

  IntValue integer(std::string_view wanted);
  double floating(std::string_view wanted);
  bool boolean();
  void unit();
  // Bytes holding UTF-8 text.
  std::string text(std::string_view wanted);
  // A field or variant name: a Symbol or a Bytes atom holding UTF-8.
  std::string identifier();
  // Reads the start of a record; Unit and None stand for an empty map.
  MapCursor map_start();
  // Whether another entry follows; consumes the DynamicEnd that closes a dynamic map.
  bool map_has_entry(MapCursor& cursor);
  uint64_t sequence_start(std::string_view wanted);

  // A field or variant name as a view that stays valid until the next call on the decoder.
  std::string_view identifier_view();
  // Reads `count` elements of a byte sequence whose start was read already. Elements written
  // in the shortest form (a one-byte UInt) are taken straight from memory; any other form goes
  // through `integer` and must fit a byte.
  void byte_elements(uint64_t count, uint8_t* out);

  // Reads one value of any shape and throws it away; symbols it defines stay defined.
  void skip_value();

  // Everything read between begin_capture and end_capture is also copied into `out`.
  void begin_capture(std::vector<uint8_t>& out);
  void end_capture() { capture_ = nullptr; }
  // Reads from held bytes instead of the source. Held bytes were captured while the document
  // was read once already, so their new symbols are in the table and are not defined again,
  // and their payloads were charged to the budget then.
  void begin_replay(std::span<const uint8_t> held);
  void end_replay();

 private:
  void read_exact(uint8_t* out, size_t count);
  void read_exact_from_source(uint8_t* out, size_t count);
  std::string_view symbol_view(const Atom& atom);
  Atom read_atom();
  void charge(uint64_t bytes);
  std::string read_string(uint64_t length);
  std::string symbol_name(const Atom& atom);
  void discard(uint64_t count);
  [[noreturn]] void expected(std::string_view wanted, const Atom& got);

  ByteSource* source_;
  uint64_t budget_;
  std::optional<Atom> peeked_;
  // Symbol names back to back; symbol_ends_[n] is where name n ends.
  std::string symbol_bytes_;
  std::vector<uint64_t> symbol_ends_;
  std::vector<uint8_t>* capture_ = nullptr;
  // Memory reading: from the caller's bytes, or from held bytes during a replay.
  bool in_memory_ = false;
  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool replaying_ = false;
  struct Saved {
    bool in_memory;
    const uint8_t* cur;
    const uint8_t* end;
  };
  Saved saved_{};
  std::optional<Atom> saved_peek_;
  std::string view_text_;  // backs identifier_view when a name had to be copied
};
