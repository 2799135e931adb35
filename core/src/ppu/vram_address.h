#pragma once
#include <cstdint>

// The scroll / VRAM address layout shared by v and t (15 bits used, bit 15 carried along):
//   bits 0-4 coarse X, 5-9 coarse Y, 10 horizontal nametable, 11 vertical nametable, 12-14 fine Y.
namespace vram_address {

inline constexpr uint16_t kCoarseX = 0x001F;
inline constexpr uint16_t kCoarseY = 0x03E0;
inline constexpr uint16_t kNametableX = 0x0400;
inline constexpr uint16_t kNametableY = 0x0800;
inline constexpr uint16_t kFineY = 0x7000;

constexpr uint16_t fine_y(uint16_t v) {
  return (v >> 12) & 0x07;
}

// Column 31 wraps to 0 and switches to the horizontally adjacent nametable.
constexpr uint16_t increment_coarse_x(uint16_t v) {
  if ((v & kCoarseX) == 31) return uint16_t((v & ~kCoarseX) ^ kNametableX);
  return uint16_t(v + 1);
}

// Row 29 is the last tile row of a nametable, so it wraps to the vertically adjacent one; rows 30
// and 31 (attribute bytes read as tiles) wrap to 0 in the same nametable.
constexpr uint16_t increment_y(uint16_t v) {
  if ((v & kFineY) != kFineY) return uint16_t(v + 0x1000);
  v &= uint16_t(~kFineY);
  uint16_t coarse_y = (v & kCoarseY) >> 5;
  if (coarse_y == 29) {
    coarse_y = 0;
    v ^= kNametableY;
  } else if (coarse_y == 31) {
    coarse_y = 0;
  } else {
    ++coarse_y;
  }
  return uint16_t((v & ~kCoarseY) | (coarse_y << 5));
}

// Palette RAM index of an address in $3F00-$3FFF: the sprite palettes' entry 0 ($3F10, $3F14,
// $3F18, $3F1C) shares storage with the matching background entry.
constexpr uint8_t palette_index(uint16_t addr) {
  uint8_t i = addr & 0x1F;
  if (i >= 16 && (i & 3) == 0) i -= 16;
  return i;
}

}  // namespace vram_address
