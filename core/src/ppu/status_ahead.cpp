// Whether a status read may be answered before the PPU has run up to it: the dots still to run
// must not be able to change what it returns. In vertical blank nothing changes the flags; in the
// picture the sprite-0 hit can only come where a sprite-0 pixel is shown and the overflow flag
// only on the sprite dot of a line with nine or more sprites, so a poll loop waiting for either
// is answered at once on every line where neither can happen.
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

}  // namespace

bool Ppu::status_read_may_run_ahead(uint64_t ahead) {
  using line_schedule::kVblankStartDot;
  if (cycle > kLastDot || scanline > last_scanline) return false;
  const uint64_t here = scanline * kDotsPerLine + cycle;
  // Vertical blank after the dots on which a read races the flag's rise: nothing changes the
  // flags until the dot before the pre-render line clears them (a read there races the clearing).
  const uint64_t blank_from = kVblankLine * kDotsPerLine + kVblankStartDot + 2;
  const uint64_t blank_to =
      last_scanline * kDotsPerLine + line_schedule::kFlagsClearDot - 1;  // exclusive
  if (scanline != last_scanline && here >= blank_from) return here + ahead < blank_to;
  if (mask_write_delay != 0) return false;
  // The picture part: the pre-render line after its flag clearing, the visible lines and the
  // lines after them, up to the dot before the flag's rise. Dots are counted from the pre-render
  // line's dot 0; its odd-frame skip may leave out a dot, so the read is taken one dot later
  // (an early answer only costs a sync).
  uint64_t from = 0;
  uint64_t to = 0;
  if (scanline == last_scanline) {
    if (cycle <= line_schedule::kFlagsClearDot) return false;
    from = cycle;
    to = from + ahead + 1;
  } else {
    from = (scanline + 1) * kDotsPerLine + cycle;
    to = from + ahead;
  }
  if (to >= (kVblankLine + 1) * kDotsPerLine + kVblankStartDot - 1) return false;
  if (!rendering_enabled()) return true;
  const bool hit_possible =
      (mask & kMaskRendering) == kMaskRendering && (stat & kStatSprite0Hit) == 0;
  if (hit_possible && sprite0_hit_may_come(from, to)) return false;
  return (stat & kStatOverflow) != 0 || !overflow_may_rise(from, to);
}

// A hit needs a sprite-0 pixel on a shown dot. The pixels up to the next sprite dot come from
// the sprite line as it is; a later line's from the evaluation on the line before it, which
// finds sprite 0 only on the lines its Y covers and places it from its X on.
bool Ppu::sprite0_hit_may_come(uint64_t from, uint64_t to) const {
  const uint64_t line = from / kDotsPerLine;
  const uint64_t dot = from % kDotsPerLine;
  // The line whose pixels the sprite line holds now: this one until its sprite dot, then the next.
  const uint64_t shown = dot <= kSpriteDot ? line : line + 1;
  if (shown >= kFirstVisible && shown < kFirstVisible + kVisibleLines) {
    const uint64_t start = shown * kDotsPerLine;
    const uint64_t first = shown == line && dot > kFirstPixelDot ? dot : kFirstPixelDot;
    uint64_t last = kPixelEnd - 1;
    if (start + last >= to) last = to > start ? to - start - 1 : 0;
    if (first <= last && last >= kFirstPixelDot &&
        sprite0_pixel_waits(first - kFirstPixelDot, last - kFirstPixelDot))
      return true;
  }
  // The sprite dots from the next one on, which lies on counted line `shown`: the one on
  // counted line k evaluates visible line k - 1 (the pre-render line finds no sprite) and places
  // sprite 0 if its Y covers that line; its pixels come on counted line k + 1, visible line k.
  const unsigned height = (ctrl & 0x20) != 0 ? 16 : 8;
  const uint64_t y = oam[0];
  if (y >= kVisibleLines) return false;
  uint64_t k = shown > kFirstVisible ? shown : kFirstVisible;
  if (k < y + 1) k = y + 1;
  if (k > y + height || k >= kVisibleLines) return false;
  return (k + 1) * kDotsPerLine + kFirstPixelDot + oam[3] < to;
}

// Whether a sprite-0 pixel that is not transparent waits in a column of first..last.
bool Ppu::sprite0_pixel_waits(uint64_t first_column, uint64_t last_column) const {
  if (!sprite0_stored_) return false;
  for (uint64_t word = first_column >> 6; word <= last_column >> 6; ++word) {
    const uint64_t low = word == first_column >> 6 ? first_column & 63 : 0;
    const uint64_t high = word == last_column >> 6 ? last_column & 63 : 63;
    uint64_t bits = sprite_columns_[word] & (~uint64_t{0} >> (63 - high)) & (~uint64_t{0} << low);
    for (; bits != 0; bits &= bits - 1) {
      const auto& slot = renderer.spr_scanline[word * 64 + unsigned(std::countr_zero(bits))];
      if (slot.has_value() && slot->is_sprite0 && slot->pixel != 0) return true;
    }
  }
  return false;
}

// The overflow flag rises on the sprite dot of a visible line with nine or more sprites.
bool Ppu::overflow_may_rise(uint64_t from, uint64_t to) {
  const uint64_t line = from / kDotsPerLine;
  // The counted lines whose sprite dot lies in [from, to).
  const uint64_t first = from % kDotsPerLine <= kSpriteDot ? line : line + 1;
  if (to <= kSpriteDot) return false;
  const uint64_t last = (to - 1 - kSpriteDot) / kDotsPerLine;
  if (last < first || last < kFirstVisible) return false;
  const uint64_t first_visible = first > kFirstVisible ? first - kFirstVisible : 0;
  const unsigned height = (ctrl & 0x20) != 0 ? 16 : 8;
  return sprite_rows_.crowded_between(oam, height, first_visible, last - kFirstVisible);
}
