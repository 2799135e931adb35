#pragma once
// The dot path of a rendered line (lines 0-239 and the pre-render line), inline in the bus's
// per-cycle loop: the plain visible dots and the pixel output. The rest of the line's schedule is
// in ppu/render/line_schedule.cpp; sprite work and sprite pixel composition are out of line.
#include <array>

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

// How the inline dot path treats a dot of a rendered line.
enum class DotKind : uint8_t {
  Plain,      // 4-256: queue, pixel and fetch, no board notification
  Idle,       // nothing happens
  Scheduled,  // the full schedule: dots 1-3, 257, 260 and the prefetch window
};

inline constexpr std::array<DotKind, 341> kDotKinds = [] {
  std::array<DotKind, 341> kinds{};
  for (uint64_t dot = 0; dot < kinds.size(); ++dot) {
    if (dot >= 4 && dot <= 256) {
      kinds[dot] = DotKind::Plain;
    } else {
      kinds[dot] = dot_phase(dot) == DotPhase::Idle ? DotKind::Idle : DotKind::Scheduled;
    }
  }
  return kinds;
}();

// A restored cycle may lie past the last dot; such a dot does nothing until the line ends.
constexpr DotKind dot_kind(uint64_t dot) {
  return dot < kDotKinds.size() ? kDotKinds[dot] : DotKind::Idle;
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

// Dots 4-256 are most of the work and call no board notification, and most other dots do
// nothing: both stay inline. The rest follow the full schedule. Whether the line draws pixels
// (a visible line) or only fetches (the pre-render line) is known at the call, so the plain
// dots do not ask.
template <bool kDrawsPixels>
[[gnu::always_inline]] inline void Ppu::render_step(bool rendering) {
  const uint64_t dot = cycle;
  switch (ppu_render_detail::dot_kind(dot)) {
    case ppu_render_detail::DotKind::Plain:
      pop_bg_pixel();
      if constexpr (kDrawsPixels) output_pixel(dot - 1, rendering);
      if ((dot & 1) != 0) fetch_background(rendering);
      break;
    case ppu_render_detail::DotKind::Idle: break;
    case ppu_render_detail::DotKind::Scheduled: render_schedule_step(rendering); break;
  }
}
