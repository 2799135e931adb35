#pragma once
#include <libretro.h>

#include <cstdint>
#include <span>
#include <vector>

#include "core_options.h"

// The console's picture as the front end takes it: XRGB8888 (one 32-bit word per pixel, red in
// bits 16-23), 256 pixels wide, 240 lines or 224 with the overscan cropped.
class Picture {
 public:
  static constexpr unsigned kWidth = 256;
  static constexpr unsigned kFullHeight = 240;
  static constexpr unsigned kCroppedLines = 8;  // at the top and again at the bottom

  // Converts a 256 x 240 frame of red, green, blue, alpha bytes.
  void convert(std::span<const uint8_t> rgba, Overscan overscan);

  const uint32_t* pixels() const { return pixels_.data(); }
  unsigned height() const { return height_; }
  static constexpr std::size_t pitch() { return kWidth * sizeof(uint32_t); }

 private:
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kWidth * kFullHeight, 0);
  unsigned height_ = kFullHeight;
};

// Size and shape of the picture: the console draws pixels 8:7 as wide as they are high, so the
// displayed aspect is 256 * 8/7 : the number of lines shown.
retro_game_geometry picture_geometry(Overscan overscan);
