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

// The step back: column 0 goes to column 31 of the horizontally adjacent nametable.
constexpr uint16_t decrement_coarse_x(uint16_t v) {
  if ((v & kCoarseX) == 0) return uint16_t((v | kCoarseX) ^ kNametableX);
  return uint16_t(v - 1);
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

// The nametable byte of the tile at v.
constexpr uint16_t nametable_addr(uint16_t v) {
  return uint16_t(0x2000 | (v & 0x0FFF));
}

// The attribute byte covering the tile at v: one byte per 4 x 4 tiles.
constexpr uint16_t attribute_addr(uint16_t v) {
  return uint16_t(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 0x07));
}

// Bit 1 of coarse X and bit 1 of coarse Y pick the 2 x 2 quadrant of the attribute byte.
constexpr unsigned attribute_shift(uint16_t v) {
  return 4 * ((v >> 6) & 1) + 2 * ((v >> 1) & 1);
}

// The low pattern plane of a background tile: the table chosen by ctrl bit 4, the row by fine Y.
constexpr uint16_t background_pattern_addr(uint8_t ctrl, uint8_t tile_id, uint16_t v) {
  const uint16_t table = (ctrl & 0x10) != 0 ? 0x1000 : 0x0000;
  return uint16_t(table + tile_id * 16 + fine_y(v));
}

// Palette RAM index of an address in $3F00-$3FFF: the sprite palettes' entry 0 ($3F10, $3F14,
// $3F18, $3F1C) shares storage with the matching background entry.
constexpr uint8_t palette_index(uint16_t addr) {
  uint8_t i = addr & 0x1F;
  if (i >= 16 && (i & 3) == 0) i -= 16;
  return i;
}

}  // namespace vram_address
