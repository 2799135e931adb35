// The dot schedule of a rendered line (lines 0-239 and the pre-render line).
#include "ppu/ppu.h"
#include "ppu/vram_address.h"

namespace {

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

}  // namespace

void Ppu::render_step(bool rendering) {
  const uint64_t dot = cycle;
  switch (dot_phase(dot)) {
    case DotPhase::Visible:
      if (dot == 1) board().notify_ppu_state(PpuState::FetchBg);
      pop_bg_pixel();
      if (scanline != last_scanline) output_pixel(dot - 1, rendering);
      if ((dot & 1) != 0) fetch_background(rendering);
      if (dot == 3 && rendering) board().notify_new_scanline();
      break;
    case DotPhase::Prefetch:
      if (dot == 321) board().notify_ppu_state(PpuState::FetchBg);
      pop_bg_pixel();
      if ((dot & 1) != 0) fetch_background(rendering);
      break;
    case DotPhase::ScrollCopy:
      if (rendering) {
        v = vram_address::increment_y(v);
        copy_horizontal_scroll();
      }
      break;
    case DotPhase::Sprites:
      board().notify_ppu_state(PpuState::FetchSpr);
      if (rendering) evaluate_sprites();
      fetch_sprites(rendering);
      if (rendering) board().clock_scanline();
      break;
    case DotPhase::Idle: break;
  }
}
