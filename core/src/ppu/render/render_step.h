#pragma once
// The dot path of a rendered line (lines 0-239 and the pre-render line), inline in the bus's
// per-cycle loop: the plain visible dots and the pixel output. The rest of the line's schedule is
// in ppu/render/line_schedule.cpp; sprite work and sprite pixel composition are out of line.
#include "ppu/ppu.h"
#include "ppu/vram_address.h"

namespace ppu_render_detail {

enum class DotPhase : uint8_t {
  Idle,        // dot 0, 258-320 except 260, 337-340
  Visible,     // 1-256: background fetches and one pixel per dot
  ScrollCopy,  // 257: next row, horizontal scroll back from t
  Sprites,     // 260: evaluation and pattern fetches of the next line's sprites at once
  Prefetch,    // 321-336: the first two tiles of the next line
};

constexpr DotPhase dot_phase(uint64_t dot) {
  if (dot - 1 < 256) return DotPhase::Visible;
  if (dot == 257) return DotPhase::ScrollCopy;
  if (dot == 260) return DotPhase::Sprites;
  if (dot - 321 < 16) return DotPhase::Prefetch;
  return DotPhase::Idle;
}

}  // namespace ppu_render_detail

inline void Ppu::pop_bg_pixel() {
  renderer.bg_fifo.drop_oldest();
}

inline uint8_t Ppu::background_entry(BgPixel bg) {
  // Masks keep a restored queue entry inside the 16 background entries.
  return uint8_t(((bg.second & 0x03) << 2) | (bg.first & 0x03));
}

// The pixel for x = px of a visible line; the rare sprite cases go out of line.
inline void Ppu::output_pixel(uint64_t px, bool rendering) {
  uint8_t entry = 0;  // palette RAM entry; 0 is the backdrop
  // Rendering off, or the left column with background clipping: the backdrop, and the sprite
  // pixel waiting there is neither drawn nor consumed.
  if (rendering && (px >= 8 || (mask & 0x02) != 0)) {
    const BgPixel bg = renderer.bg_fifo.at_or_transparent(x);
    auto& slot = renderer.spr_scanline[px];
    if (slot.has_value()) {
      entry = compose_with_sprite(px, bg, *slot);
      slot.reset();
    } else if ((mask & 0x08) != 0 && bg.first != 0) {
      entry = background_entry(bg);
    }
  }
  frame_.set_pixel(px, scanline, palettes[entry]);
}

// Dots 4-256 of a visible line are most of the work and call no board notification, so they
// take the short way; every other dot of a rendered line follows the full schedule.
inline void Ppu::render_step(bool rendering) {
  const uint64_t dot = cycle;
  if (dot - 4 < 253 && scanline != last_scanline) [[likely]] {
    pop_bg_pixel();
    output_pixel(dot - 1, rendering);
    if ((dot & 1) != 0) fetch_background(rendering);
  } else {
    render_schedule_step(rendering);
  }
}
