#pragma once
// The dot path of a rendered line (lines 0-239 and the pre-render line), inline in the bus's
// per-cycle loop: the dots that only shift, show and fetch, and the pixel output. Every other dot
// of the line schedule (ppu/render/line_schedule.h) takes the full dispatch in
// ppu/render/line_schedule.cpp; sprite work and sprite pixel composition are out of line.
#include "ppu/ppu.h"
#include "ppu/render/line_schedule.h"
#include "ppu/vram_address.h"

inline void Ppu::pop_bg_pixel() {
  renderer.bg_fifo.drop_oldest();
}

inline uint8_t Ppu::background_entry(BgPixel bg) {
  // Masks keep a restored queue entry inside the 16 background entries.
  return uint8_t(((bg.second & 0x03) << 2) | (bg.first & 0x03));
}

// The pixel for x = px of a visible line; the rare sprite cases go out of line.
[[gnu::always_inline]] inline void Ppu::output_pixel(uint64_t px, bool rendering) {
  uint8_t entry = 0;  // palette RAM entry; 0 is the backdrop
  // Rendering off, or the left column with background clipping: the backdrop, and the sprite
  // pixel waiting there is neither drawn nor consumed.
  if (rendering && (px >= 8 || (mask & kMaskBgLeft) != 0)) {
    const uint16_t bg = renderer.bg_fifo.packed_at_or_transparent(x);
    auto& slot = renderer.spr_scanline[px];
    if (slot.has_value()) {
      entry = compose_with_sprite(px, BgQueue::unpack(bg), *slot);
      slot.reset();
    } else if ((mask & kMaskBg) != 0 && (bg & 0xFF) != 0) {
      // background_entry on the packed word: palette bits 0-1 to entry bits 2-3.
      entry = uint8_t(((bg >> 6) & 0x0C) | (bg & 0x03));
    }
  }
  frame_.set_pixel(px, scanline, palettes[entry]);
}

// The dots that only shift, show and fetch are most of the work and call no board: they stay
// inline, and so do the idle dots. The rest take the full dispatch. Whether the line draws pixels
// (a visible line) or only fetches (the pre-render line) is known at the call, so these dots do
// not ask.
template <bool kDrawsPixels>
[[gnu::always_inline]] inline void Ppu::render_step(bool rendering) {
  const uint64_t dot = cycle;
  switch (line_schedule::dot_kind(kDrawsPixels, dot)) {
    case line_schedule::DotKind::Shift:
      pop_bg_pixel();
      if constexpr (kDrawsPixels) output_pixel(dot - line_schedule::kFirstPixelDot, rendering);
      break;
    case line_schedule::DotKind::ShiftFetch:
      pop_bg_pixel();
      if constexpr (kDrawsPixels) output_pixel(dot - line_schedule::kFirstPixelDot, rendering);
      fetch_background(rendering);
      break;
    case line_schedule::DotKind::Idle: break;
    case line_schedule::DotKind::Scheduled: render_schedule_step(rendering); break;
  }
}
