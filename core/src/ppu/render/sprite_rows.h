#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Whether a sprite at OAM Y `y` has a row on `line`: Y 240-255 is never in range, and a sprite
// covers the `height` lines from Y on (a sprite low on the picture runs out at line 239; the
// pre-render line lies at least 22 lines below any Y up to 239).
constexpr bool sprite_on_line(unsigned y, uint64_t line, unsigned height) {
  return y < 240 && line >= y && line - y < height;
}

// Which sprites lie on each visible line, as one bit per sprite (bit n = OAM entry n), so that
// the evaluation of a line is a table look-up instead of a pass over all 64 entries. OAM changes
// through $2004 and sprite DMA, usually once a frame; the table is rebuilt whenever the OAM
// bytes or the sprite height differ from the ones it was built from.
class SpriteRows {
 public:
  static constexpr unsigned kVisibleLines = 240;

  // The sprites on visible line `line` (< 240), as sprite_on_line has them.
  uint64_t on_line(const std::array<uint8_t, 256>& oam, unsigned height, uint64_t line) {
    keep_up(oam, height);
    return line < kVisibleLines ? rows_[line] : 0;
  }
  // The first visible line from `line` on with 9 or more sprites, whose evaluation raises the
  // overflow flag, or kVisibleLines for none.
  uint64_t next_crowded(const std::array<uint8_t, 256>& oam, unsigned height, uint64_t line) {
    keep_up(oam, height);
    if (!crowded_valid_) [[unlikely]]
      find_crowded_lines();
    return line < kVisibleLines ? next_crowded_[line] : kVisibleLines;
  }

 private:
  void keep_up(const std::array<uint8_t, 256>& oam, unsigned height) {
    if (!valid_ || height != height_ || std::memcmp(oam.data(), oam_.data(), oam_.size()) != 0)
        [[unlikely]]
      rebuild(oam, height);
  }
  void rebuild(const std::array<uint8_t, 256>& oam, unsigned height) {
    oam_ = oam;
    height_ = height;
    valid_ = true;
    rows_.fill(0);
    for (unsigned n = 0; n < 64; ++n) {
      // The lines from Y on are the candidates.
      const unsigned y = oam[4 * n];
      for (unsigned line = y; line < y + height && line < kVisibleLines; ++line)
        if (sprite_on_line(y, line, height)) rows_[line] |= uint64_t{1} << n;
    }
    crowded_valid_ = false;
  }
  // Worked out only when asked for: most frames never need it.
  void find_crowded_lines() {
    uint8_t next = kVisibleLines;
    for (unsigned line = kVisibleLines; line-- > 0;) {
      if (std::popcount(rows_[line]) >= 9) next = uint8_t(line);
      next_crowded_[line] = next;
    }
    crowded_valid_ = true;
  }

  std::array<uint64_t, kVisibleLines> rows_{};
  // Per line, the first line from it on with 9 or more sprites, or kVisibleLines for none.
  std::array<uint8_t, kVisibleLines> next_crowded_{};
  bool crowded_valid_ = false;
  std::array<uint8_t, 256> oam_{};  // what the table was built from
  unsigned height_ = 0;
  bool valid_ = false;
};
