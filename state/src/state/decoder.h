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
  std::optional<MemorySource> replay_source_;
  ByteSource* saved_source_ = nullptr;
  std::optional<Atom> saved_peek_;
};
