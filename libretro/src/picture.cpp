#include "picture.h"

#include <cstring>

void Picture::convert(std::span<const uint8_t> rgba, Overscan overscan) {
  // The core's frame always holds the whole picture; anything shorter is left undrawn.
  if (rgba.size() < std::size_t(kWidth) * kFullHeight * 4) return;
  const unsigned skip = overscan == Overscan::Crop ? kCroppedLines : 0;
  height_ = kFullHeight - 2 * skip;
  const uint8_t* in = rgba.data() + std::size_t(skip) * kWidth * 4;
  const std::size_t count = std::size_t(height_) * kWidth;
  // The bytes R, G, B, A read as one little-endian word are 0xAABBGGRR: red and blue swap
  // places and alpha goes. Masks and shifts on whole words let the compiler do 4 pixels at once.
  for (std::size_t i = 0; i < count; ++i, in += 4) {
    uint32_t word;
    std::memcpy(&word, in, 4);
    pixels_[i] = (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
  }
}

retro_game_geometry picture_geometry(Overscan overscan) {
  constexpr double kPixelAspect = 8.0 / 7.0;
  retro_game_geometry g{};
  g.base_width = Picture::kWidth;
  g.base_height = overscan == Overscan::Crop ? Picture::kFullHeight - 2 * Picture::kCroppedLines
                                             : Picture::kFullHeight;
  g.max_width = Picture::kWidth;
  g.max_height = Picture::kFullHeight;
  g.aspect_ratio = float(Picture::kWidth * kPixelAspect / g.base_height);
  return g;
}
