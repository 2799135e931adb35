#pragma once
#include <optional>

#include "menu_settings.h"

// Where the picture goes in the window under the picture options.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

struct PictureLayout {
  PictureRect source;  // the part of the 256 x 240 picture shown (without the overscan lines)
  PictureRect target;  // where it is drawn in the window, centred
};

// Lines cut off the top and the bottom when overscan is cropped.
inline constexpr int kOverscanLines = 8;

PictureLayout picture_layout(int window_width, int window_height, const PictureOptions& options);

// The picture pixel under a window point; nothing off the picture.
std::optional<std::pair<int, int>> picture_pixel_at(const PictureLayout& layout, int x, int y);
