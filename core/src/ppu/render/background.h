#pragma once
// Background tile fetches, one per odd dot of the fetch windows. Inline: they run on half of all
// rendered dots.
#include <array>

#include "ppu/ppu.h"
#include "ppu/vram_address.h"

// The reads happen with rendering off too (boards watching the address bus still see them); only
// the scroll increment needs rendering.
[[gnu::always_inline]] inline void Ppu::fetch_background(bool rendering) {
  switch (renderer.state) {
    case FetchStep::Nametbl:
      push_tile_pixels();
      fetch_nametable_byte();
      renderer.state = FetchStep::Attribute;
      break;
    case FetchStep::Attribute:
      fetch_attribute_byte();
      renderer.state = FetchStep::PtrnLow;
      break;
    case FetchStep::PtrnLow:
      fetch_pattern_low();
      renderer.state = FetchStep::PtrnHigh;
      break;
    case FetchStep::PtrnHigh:
      fetch_pattern_high(rendering);
      renderer.state = FetchStep::Nametbl;
      break;
  }
}

inline void Ppu::push_tile_pixels() {
  const BgFetch& d = renderer.data;
  renderer.bg_fifo.push_back_tile(d.tile_plane0, d.tile_plane1, d.palette_id);
}

[[gnu::always_inline]] inline void Ppu::fetch_nametable_byte() {
  renderer.data.tile_id = read_board(vram_address::nametable_addr(v));
}

[[gnu::always_inline]] inline void Ppu::fetch_attribute_byte() {
  const uint8_t attr = read_board(vram_address::attribute_addr(v));
  renderer.data.palette_id = (attr >> vram_address::attribute_shift(v)) & 0x03;
}

[[gnu::always_inline]] inline void Ppu::fetch_pattern_low() {
  BgFetch& d = renderer.data;
  d.tile_addr = vram_address::background_pattern_addr(ctrl, d.tile_id, v);
  d.tile_plane0 = read_board(d.tile_addr);
}

[[gnu::always_inline]] inline void Ppu::fetch_pattern_high(bool rendering) {
  BgFetch& d = renderer.data;
  // A restored tile_addr may be anything; read_memory answers every address. A pattern address,
  // the only kind the fetches themselves make, takes the inlined board read.
  const uint16_t addr = uint16_t(d.tile_addr + 8);
  d.tile_plane1 = addr < 0x2000 ? read_board(addr) : read_memory(addr);
  if (rendering) v = vram_address::increment_coarse_x(v);
}

inline void Ppu::copy_horizontal_scroll() {
  v = uint16_t((v & 0xFBE0) | (t & 0x041F));
}
