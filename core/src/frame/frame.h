#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "frame/master_palette.h"

// The 256 x 240 picture: 4 bytes per pixel in memory order red, green, blue, alpha, rows of
// 1,024 bytes without padding. A new frame is all zero (black, alpha 0) until it is drawn.
// The buffer is private so that its size can never differ from width x height x 4.
class Frame {
 public:
  static constexpr uint64_t kWidth = 256;
  static constexpr uint64_t kHeight = 240;
  static constexpr uint64_t kBytesPerPixel = 4;
  static constexpr uint64_t kPitch = kWidth * kBytesPerPixel;

  // One pixel as stored: red, green, blue, alpha.
  using Rgba = std::array<uint8_t, 4>;

  uint64_t width() const { return kWidth; }
  uint64_t height() const { return kHeight; }

  // Writes the master-palette colour of a 6-bit colour index with alpha 255. The PPU passes only
  // in-range values; anything else is a programming error and stays inside the buffer: the
  // index is cut to 6 bits and a coordinate outside the picture writes nothing.
  [[gnu::always_inline]] void set_pixel(uint64_t x, uint64_t y, uint8_t color) {
    if (x >= kWidth || y >= kHeight) [[unlikely]]
      return;
    std::memcpy(pixels_.data() + x * kBytesPerPixel + y * kPitch, rgba(color).data(),
                kBytesPerPixel);
  }

  // The stored form of a colour index (cut to 6 bits) under the emphasis in force, for callers
  // that fill several pixels at once.
  const Rgba& rgba(uint8_t color) const { return colors_[emphasis_base_ + (color & 0x3F)]; }

  // The colour table: 8 sets of 64 colours, one per combination of the mask register's three
  // emphasis bits. The built-in one repeats the master palette in every set, so emphasis
  // changes nothing unless a table with emphasis sets is given.
  using ColorTable = std::array<Rgba, 512>;
  static ColorTable master_colors() {
    ColorTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = kRgba[i & 0x3F];
    return table;
  }
  const ColorTable& colors() const { return colors_; }
  void set_colors(const ColorTable& colors) { colors_ = colors; }
  // The mask register's emphasis bits 5-7, as 0-7: picks the set later pixels are drawn with.
  void set_emphasis(uint8_t emphasis) { emphasis_base_ = uint16_t((emphasis & 7) * 64); }
  // Row y (y < height) for a caller that stores pixels in their stored form itself; nullptr
  // for a row outside the picture.
  uint8_t* row(uint64_t y) { return y < kHeight ? pixels_.data() + y * kPitch : nullptr; }

  std::span<const uint8_t> pixel_bytes() const { return pixels_; }

 private:
  // The master palette with alpha, so a pixel is one 4-byte store.
  static constexpr std::array<Rgba, 64> kRgba = [] {
    std::array<Rgba, 64> table{};
    for (std::size_t i = 0; i < 64; ++i)
      table[i] = {kMasterPalette[i][0], kMasterPalette[i][1], kMasterPalette[i][2], 255};
    return table;
  }();

  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kHeight * kPitch, 0);
  ColorTable colors_ = master_colors();
  uint16_t emphasis_base_ = 0;  // 64 x the emphasis bits
};
