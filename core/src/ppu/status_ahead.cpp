// Whether a status read may be answered before the PPU has run up to it: the dots still to run
// must not be able to change what it returns. In vertical blank nothing changes the flags; in the
// picture the sprite-0 hit can only come where a sprite-0 pixel is shown and the overflow flag
// only on the sprite dot of a line with nine or more sprites, so a poll loop waiting for either
// is answered at once on every line where neither can happen.
//
// The answer is a number of dots: a read up to that many dots ahead may run ahead. It depends
// only on the dot the PPU stands on and on what register writes set (the mask, the sprite size,
// OAM), so it is worked out once and kept until the PPU moves or a register is written; a poll
// loop then costs a comparison per read.
#include "ppu/ppu.h"
#include "ppu/render/line_schedule.h"

namespace {

using line_schedule::kDotsPerLine;
using line_schedule::kFirstPixelDot;
using line_schedule::kSpriteDot;

constexpr uint64_t kPixelEnd = kFirstPixelDot + 256;  // the first dot after the pixels
static_assert(kSpriteDot >= kPixelEnd,
              "a line's sprite pixels are found on the line before, after its pixels");

// The lines of the picture part are counted from the pre-render line (counted line 0); visible
// line n is counted line n + 1.
constexpr uint64_t kFirstVisible = 1;
constexpr uint64_t kNever = ~uint64_t{0};

}  // namespace

void Ppu::find_status_quiet_dots() {
  status_quiet_ = {scanline, cycle, register_writes_, status_quiet_dots(), true};
}

uint64_t Ppu::status_quiet_dots() {
  using line_schedule::kVblankStartDot;
  if (cycle > kLastDot || scanline > last_scanline) return 0;
  const uint64_t here = scanline * kDotsPerLine + cycle;
  // Vertical blank after the dots on which a read races the flag's rise: nothing changes the
  // flags until the dot before the pre-render line clears them (a read there races the clearing).
  const uint64_t blank_from = kVblankLine * kDotsPerLine + kVblankStartDot + 2;
  const uint64_t blank_to =
      last_scanline * kDotsPerLine + line_schedule::kFlagsClearDot - 1;  // exclusive
  if (scanline != last_scanline && here >= blank_from) return blank_to - here;
  if (mask_write_delay != 0) return 0;
  // The picture part: the pre-render line after its flag clearing, the visible lines and the
  // lines after them, up to the dot before the flag's rise. Dots are counted from the pre-render
  // line's dot 0; its odd-frame skip may leave out a dot, so the read is taken one dot later
  // (an early answer only costs a sync). A read `ahead` dots on sees the dots before
  // from + ahead (+ 1); `changes` is the first dot that may change what it returns.
  uint64_t from = 0;
  uint64_t late = 0;
  if (scanline == last_scanline) {
    if (cycle <= line_schedule::kFlagsClearDot) return 0;
    from = cycle;
    late = 1;
  } else {
    from = (scanline + 1) * kDotsPerLine + cycle;
  }
  // A read from the dot before the flag's rise on races it: the last quiet read is one more
  // dot before.
  uint64_t changes = (kVblankLine + 1) * kDotsPerLine + kVblankStartDot - 2;
  if (rendering_enabled()) {
    if ((mask & kMaskRendering) == kMaskRendering && (stat & kStatSprite0Hit) == 0) {
      const uint64_t hit = first_sprite0_hit_dot(from);
      if (hit < changes) changes = hit;
    }
    if ((stat & kStatOverflow) == 0) {
      const uint64_t overflow = first_overflow_dot(from);
      if (overflow < changes) changes = overflow;
    }
  }
  // The read sees dots before from + ahead + late: all of them quiet while that is at most
  // `changes`.
  return changes + 1 > from + late ? changes + 1 - from - late : 0;
}

// A hit needs a sprite-0 pixel on a shown dot. The pixels up to the next sprite dot come from
// the sprite line as it is; a later line's from the evaluation on the line before it, which
// finds sprite 0 only on the lines its Y covers and places it from its X on. The first dot from
// `from` on where one may come, or kNever.
uint64_t Ppu::first_sprite0_hit_dot(uint64_t from) const {
  const uint64_t line = from / kDotsPerLine;
  const uint64_t dot = from % kDotsPerLine;
  // The line whose pixels the sprite line holds now: this one until its sprite dot, then the next.
  const uint64_t shown = dot <= kSpriteDot ? line : line + 1;
  if (shown >= kFirstVisible && shown < kFirstVisible + kVisibleLines) {
    const uint64_t first = shown == line && dot > kFirstPixelDot ? dot : kFirstPixelDot;
    if (first < kPixelEnd) {
      const uint64_t column = first_sprite0_column(first - kFirstPixelDot);
      if (column < 256) return shown * kDotsPerLine + kFirstPixelDot + column;
    }
  }
  // The sprite dots from the next one on, which lies on counted line `shown`: the one on
  // counted line k evaluates visible line k - 1 (the pre-render line finds no sprite) and places
  // sprite 0 if its Y covers that line; its pixels come on counted line k + 1, visible line k.
  const unsigned height = (ctrl & 0x20) != 0 ? 16 : 8;
  const uint64_t y = oam[0];
  if (y >= kVisibleLines) return kNever;
  uint64_t k = shown > kFirstVisible ? shown : kFirstVisible;
  if (k < y + 1) k = y + 1;
  if (k > y + height || k >= kVisibleLines) return kNever;
  return (k + 1) * kDotsPerLine + kFirstPixelDot + oam[3];
}

// The first column from `first_column` on where a sprite-0 pixel that is not transparent waits,
// or 256.
uint64_t Ppu::first_sprite0_column(uint64_t first_column) const {
  if (!sprite0_stored_) return 256;
  for (uint64_t word = first_column >> 6; word < sprite_columns_.size(); ++word) {
    const uint64_t low = word == first_column >> 6 ? first_column & 63 : 0;
    for (uint64_t bits = sprite_columns_[word] & (~uint64_t{0} << low); bits != 0;
         bits &= bits - 1) {
      const uint64_t column = word * 64 + unsigned(std::countr_zero(bits));
      const auto& slot = renderer.spr_scanline[column];
      if (slot.has_value() && slot->is_sprite0 && slot->pixel != 0) return column;
    }
  }
  return 256;
}

// The overflow flag rises on the sprite dot of a visible line with nine or more sprites: the
// first such dot from `from` on, or kNever.
uint64_t Ppu::first_overflow_dot(uint64_t from) {
  const uint64_t line = from / kDotsPerLine;
  // The counted line of the next sprite dot.
  const uint64_t next = from % kDotsPerLine <= kSpriteDot ? line : line + 1;
  const uint64_t first_visible = next > kFirstVisible ? next - kFirstVisible : 0;
  const unsigned height = (ctrl & 0x20) != 0 ? 16 : 8;
  const uint64_t crowded = sprite_rows_.next_crowded(oam, height, first_visible);
  if (crowded >= kVisibleLines) return kNever;
  return (crowded + kFirstVisible) * kDotsPerLine + kSpriteDot;
}
