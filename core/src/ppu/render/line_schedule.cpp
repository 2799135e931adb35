// The full dispatch of one dot of a rendered line: every work the line schedule gives the dot, in
// the schedule's order.
#include "ppu/render/line_schedule.h"

#include "ppu/ppu.h"
#include "ppu/vram_address.h"

void Ppu::render_schedule_step(bool rendering) {
  using line_schedule::has;
  using line_schedule::Work;
  const uint64_t dot = cycle;
  const line_schedule::WorkSet work =
      line_schedule::work_at(scanline == last_scanline ? line_schedule::LineKind::Prerender
                                                       : line_schedule::LineKind::Visible,
                             dot);
  if (has(work, Work::NotifyFetchBg) && notes_phase_now())
    board().notify_ppu_state(PpuState::FetchBg);
  if (has(work, Work::Shift)) pop_bg_pixel();
  if (has(work, Work::Pixel)) output_pixel(dot - line_schedule::kFirstPixelDot, rendering);
  if (has(work, Work::Fetch)) fetch_background(rendering);
  if (has(work, Work::NotifyNewScanline) && rendering && notes_line_now())
    board().notify_new_scanline();
  if (has(work, Work::RowCopy) && rendering) start_next_row();
  if (has(work, Work::Sprites)) {
    if (notes_phase_now()) board().notify_ppu_state(PpuState::FetchSpr);
    if (rendering) evaluate_sprites();
    fetch_sprites(rendering);
    if (rendering && hooks_.scanline_clock) board().clock_scanline();
  }
  if (has(work, Work::ClearFlags)) clear_flags_at_end_of_vblank();
  // Vertical scroll bits (coarse Y, vertical nametable, fine Y) come back from t.
  if (has(work, Work::VerticalCopy) && rendering) v = uint16_t((v & 0x841F) | (t & 0x7BE0));
  // PAL consoles have no odd-frame skip.
  if (has(work, Work::OddFrameSkip) && !pal_timing_ && in_odd_frame && rendering)
    cycle = line_schedule::kLastDot;
}

void Ppu::vblank_line_dot() {
  using line_schedule::has;
  using line_schedule::Work;
  const line_schedule::WorkSet work =
      line_schedule::work_at(line_schedule::LineKind::Vblank, cycle);
  if (has(work, Work::NotifyVblank) && notes_phase_now())
    board().notify_ppu_state(PpuState::Vblank);
  if (!has(work, Work::StartVblank)) return;
  frame_ready.set();
  if (vblank_suppress) {
    stat &= uint8_t(~kStatVblank);
  } else {
    stat |= kStatVblank;
  }
  if ((ctrl & 0x80) != 0 && !nmi_suppress) nmi_tmp.set();
  if (io_latch != 0) decay_io_latch();
}
