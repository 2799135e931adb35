#include "picture_layout.h"

#include <algorithm>
#include <cmath>

#include "emulator.h"

namespace {

// The displayed shape's width per unit of height for the shown lines.
double shape_of(const PictureOptions& options, int lines) {
  switch (options.aspect) {
    case Aspect::Square: return static_cast<double>(kFrameWidth) / lines;
    // The console's pixels are 8 wide for 7 high.
    case Aspect::Console: return kFrameWidth * 8.0 / 7.0 / lines;
    // A television's whole picture is 4:3, the cut overscan included.
    case Aspect::Television: return 4.0 / 3.0 * kFrameHeight / lines;
  }
  return static_cast<double>(kFrameWidth) / lines;
}

}  // namespace

PictureLayout picture_layout(int window_width, int window_height, const PictureOptions& options) {
  PictureLayout layout;
  const int lines = options.crop_overscan ? kFrameHeight - 2 * kOverscanLines : kFrameHeight;
  layout.source = {0, options.crop_overscan ? kOverscanLines : 0, kFrameWidth, lines};
  const double shape = shape_of(options, lines);
  double height = std::min<double>(window_height, window_width / shape);
  if (options.scaling == Scaling::WholeMultiples && height >= lines) {
    // Whole multiples of the shown lines, so every picture line is the same number of rows.
    height = std::floor(height / lines) * lines;
  }
  const int h = std::max(1, static_cast<int>(height));
  const int w = std::max(1, std::min(window_width, static_cast<int>(std::lround(h * shape))));
  layout.target = {(window_width - w) / 2, (window_height - h) / 2, w, h};
  return layout;
}

std::optional<std::pair<int, int>> picture_pixel_at(const PictureLayout& layout, int x, int y) {
  const PictureRect& t = layout.target;
  if (x < t.x || y < t.y || x >= t.x + t.width || y >= t.y + t.height) return std::nullopt;
  const int px = (x - t.x) * layout.source.width / t.width;
  const int py = layout.source.y + (y - t.y) * layout.source.height / t.height;
  return std::pair{px, py};
}
