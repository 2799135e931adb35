// What a loaded PPU must hold for the dot path to run without reallocating or leaving its tables.
#include "ppu/ppu.h"

void Ppu::validate(StateCheck& check) const {
  check.one_of("last_scanline", last_scanline,
               {line_schedule::kNtscPrerenderLine, line_schedule::kPalPrerenderLine});
  check.range("scanline", scanline, 0, last_scanline);
  check.range("cycle", cycle, 0, kLastDot);
  check.range("x", x, 0, 7);
  check.range("mask_write_delay", mask_write_delay, 0, 3);
  StateCheck::Scope scope(check, "renderer");
  // A tile's eight pixels are appended to the queue while it still holds up to one tile more than
  // it gives out, so the reserved storage holds any queue that leaves room for one tile.
  check.max_length("bg_fifo", renderer.bg_fifo.size(), BgQueue::kInitialCapacity - 8);
  check.max_length("oam_tmp", renderer.oam_tmp.size(), Renderer::kMaxSprites);
}
