#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "state/atom.h"
#include "state/byte_io.h"

// Writes atoms to a sink, choosing the shortest form the format allows for each value, and
// numbers field names by first use within the document.
class Encoder {
 public:
  explicit Encoder(ByteSink& sink) : sink_(sink) {}

  // 0x50 0x6F 0x74 and the format version.
  void header(uint8_t version = 0);

  void atom(AtomKind kind, uint64_t arg);
  void special(SpecialId id) { atom(AtomKind::Special, static_cast<uint64_t>(id)); }
  void boolean(bool value) { special(value ? SpecialId::True : SpecialId::False); }
  // An integer of a type `type_bytes` wide (1, 2, 4, 8 or 16); written in the fewest of the
  // byte counts 1, 2, 3, 4, 6, 8, 16 that the type allows and that hold the value.
  void uint(unsigned __int128 value, int type_bytes);
  void sint(__int128 value, int type_bytes);
  void f32(float value);
  void f64(double value);
  void bytes(std::span<const uint8_t> data);
  void text(std::string_view data);
  void symbol(std::string_view name);
  // A sequence whose length is not known up front cannot be written: the format has no
  // end marker for sequences.
  void sequence(std::optional<uint64_t> count);
  void map(uint64_t entries) { atom(AtomKind::Map, entries); }
  void dynamic_map_begin() { special(SpecialId::DynamicMap); }
  void dynamic_map_end() { special(SpecialId::DynamicEnd); }

 private:
  void payload(AtomKind kind, const uint8_t* le, int count);

  ByteSink& sink_;
  std::unordered_map<std::string, uint64_t> symbols_;
};
