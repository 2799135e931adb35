#pragma once
#include <cstdint>
#include <string_view>

// Every encoded value starts with an atom header: a 3-bit kind and an unsigned argument of up to
// 64 bits, written in 1 to 10 bytes.
enum class AtomKind : uint8_t {
  Special = 0,
  Int = 1,
  UInt = 2,
  Float = 3,
  Sequence = 4,
  Map = 5,
  Symbol = 6,
  Bytes = 7
};

// The argument of a Special atom.
enum class SpecialId : uint8_t {
  None = 0,
  Unit = 1,
  False = 2,
  True = 3,
  Named = 4,
  DynamicMap = 5,
  DynamicEnd = 6
};
constexpr uint64_t kSpecialIdCount = 7;

constexpr std::string_view kind_name(AtomKind kind) {
  constexpr std::string_view names[] = {"Special",  "Int", "UInt",   "Float",
                                        "Sequence", "Map", "Symbol", "Bytes"};
  return names[static_cast<uint8_t>(kind) & 7];
}

struct Atom {
  AtomKind kind = AtomKind::Special;
  uint64_t arg = 0;

  bool is_special(SpecialId id) const {
    return kind == AtomKind::Special && arg == static_cast<uint64_t>(id);
  }
};

// First byte: kind in bits 7-5, "more follows" in bit 4, argument bits 3-0. Each further byte
// carries 7 more argument bits and its own "more follows" in bit 7. Returns the byte count.
inline int encode_atom_header(AtomKind kind, uint64_t arg, uint8_t out[10]) {
  uint8_t first = static_cast<uint8_t>(static_cast<uint8_t>(kind) << 5) | (arg & 0x0F);
  arg >>= 4;
  if (arg == 0) {
    out[0] = first;
    return 1;
  }
  out[0] = first | 0x10;
  int n = 1;
  while (true) {
    uint8_t b = arg & 0x7F;
    arg >>= 7;
    if (arg == 0) {
      out[n++] = b;
      return n;
    }
    out[n++] = b | 0x80;
  }
}
