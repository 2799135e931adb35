#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/atom.h"
#include "state/byte_io.h"

// Writes atoms to a sink, choosing the shortest form the format allows for each value, and
// numbers field names by first use within the document. The bytes go to a sink as they are
// made, or straight into a caller's buffer that is kept from one document to the next, so a
// whole-machine snapshot costs no call per atom.
class Encoder {
 public:
  explicit Encoder(ByteSink& sink) : sink_(&sink) {}
  // Appends to `out` (cleared first); no sink.
  explicit Encoder(std::vector<uint8_t>& out) : out_(&out) { out_->clear(); }

  // 0x50 0x6F 0x74 and the format version.
  void header(uint8_t version = 0);

  void atom(AtomKind kind, uint64_t arg);
  void special(SpecialId id) { atom(AtomKind::Special, static_cast<uint64_t>(id)); }
  void boolean(bool value) { special(value ? SpecialId::True : SpecialId::False); }
  // An integer of a type `type_bytes` wide (1, 2, 4, 8 or 16); written in the fewest of the
  // byte counts 1, 2, 3, 4, 6, 8, 16 that the type allows and that hold the value.
  void uint(unsigned __int128 value, int type_bytes) {
    if (value < 0x100) {  // the common case: one payload byte
      put2(kOneByteUInt, uint8_t(value));
      return;
    }
    wide_uint(value, type_bytes);
  }
  // A Sequence of one-byte UInts, as RAM and other byte arrays are saved: each element is the
  // one-byte UInt header and the byte.
  void byte_sequence(std::span<const uint8_t> data);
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
  static constexpr uint8_t kOneByteUInt = uint8_t(uint8_t(AtomKind::UInt) << 5);  // argument 0

  void wide_uint(unsigned __int128 value, int type_bytes);
  void payload(AtomKind kind, const uint8_t* le, int count);
  void put(const uint8_t* bytes, size_t count) {
    if (out_) {
      out_->insert(out_->end(), bytes, bytes + count);
    } else {
      sink_->write(std::span<const uint8_t>(bytes, count));
    }
  }
  void put2(uint8_t a, uint8_t b) {
    const uint8_t two[2] = {a, b};
    put(two, 2);
  }

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  ByteSink* sink_ = nullptr;
  std::vector<uint8_t>* out_ = nullptr;
  std::unordered_map<std::string, uint64_t, NameHash, std::equal_to<>> symbols_;
};
