#pragma once
#include <cstdint>

#include "cart/cart_header.h"

// The two-bit nametable register of the Konami, Sunsoft and Bandai chips: 0 vertical, 1 horizontal,
// 2 one-screen page A, 3 one-screen page B. Higher bits are not decoded.
constexpr Mirroring two_bit_mirroring(uint8_t value) {
  constexpr Mirroring kModes[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                   Mirroring::SingleScreenA, Mirroring::SingleScreenB};
  return kModes[value & 3];
}
