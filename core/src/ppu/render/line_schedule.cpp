// The full dot schedule of a rendered line: the fetch windows with their board notifications,
// the scroll copy, and the sprite work of dot 260.
#include "ppu/ppu.h"
#include "ppu/vram_address.h"

// render_step sends dots 1-3, 257, 260 and 321-336 here and runs dots 4-256 inline, so the pop,
// output, fetch order of a visible dot must match in both places.
void Ppu::render_schedule_step(bool rendering) {
  const uint64_t dot = cycle;
  switch (ppu_render_detail::dot_phase(dot)) {
    case ppu_render_detail::DotPhase::Visible:
      if (dot == 1 && hooks_.ppu_state) board().notify_ppu_state(PpuState::FetchBg);
      // Popping comes before output: at dot 1 a nine-entry queue drops to eight, so fine scroll x
      // = 7 still finds the last one, index 7.
      pop_bg_pixel();
      if (scanline != last_scanline) output_pixel(dot - 1, rendering);
      if ((dot & 1) != 0) fetch_background(rendering);
      if (dot == 3 && rendering && hooks_.new_scanline) board().notify_new_scanline();
      break;
    case ppu_render_detail::DotPhase::Prefetch:
      if (dot == 321 && hooks_.ppu_state) board().notify_ppu_state(PpuState::FetchBg);
      pop_bg_pixel();
      if ((dot & 1) != 0) fetch_background(rendering);
      break;
    case ppu_render_detail::DotPhase::ScrollCopy:
      if (rendering) start_next_row();
      break;
    case ppu_render_detail::DotPhase::Sprites:
      if (hooks_.ppu_state) board().notify_ppu_state(PpuState::FetchSpr);
      // Evaluation must come first, as it fills the list that fetch_sprites reads; with rendering
      // off, fetch_sprites only empties the sprite line.
      if (rendering) evaluate_sprites();
      fetch_sprites(rendering);
      if (rendering && hooks_.scanline_clock) board().clock_scanline();
      break;
    case ppu_render_detail::DotPhase::Idle: break;
  }
}
