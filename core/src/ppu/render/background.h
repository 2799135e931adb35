#pragma once
// Background tile fetches, one per odd dot of the fetch windows. Inline: they run on half of all
// rendered dots.
#include <array>

#include "ppu/ppu.h"
#include "ppu/vram_address.h"

// The reads happen with rendering off too (boards watching the address bus still see them); only
// the scroll increment needs rendering. The spans read through the cached pages, the per-dot
// model through the board's windows: the same bytes.
template <FetchPath kPath>
[[gnu::always_inline]] inline void Ppu::fetch_background(bool rendering) {
  switch (renderer.state) {
    case FetchStep::Nametbl:
      push_tile_pixels();
      fetch_nametable_byte<kPath>();
      renderer.state = FetchStep::Attribute;
      break;
    case FetchStep::Attribute:
      fetch_attribute_byte<kPath>();
      renderer.state = FetchStep::PtrnLow;
      break;
    case FetchStep::PtrnLow:
      fetch_pattern_low<kPath>();
      renderer.state = FetchStep::PtrnHigh;
      break;
    case FetchStep::PtrnHigh:
      fetch_pattern_high<kPath>(rendering);
      renderer.state = FetchStep::Nametbl;
      break;
  }
}

inline void Ppu::push_tile_pixels() {
  const BgFetch& d = renderer.data;
  renderer.bg_fifo.push_back_tile(d.tile_plane0, d.tile_plane1, d.palette_id);
}

// A fetch through the cached page, or the full read where there is none (any 16-bit address).
[[gnu::always_inline]] inline uint8_t Ppu::fetch_byte(uint16_t addr) {
  const uint8_t* page = fetch_pages_.page(addr);
  if (page != nullptr) [[likely]]
    return page[addr & FetchPages::kPageMask];
  return read_memory(addr);
}

template <FetchPath kPath>
[[gnu::always_inline]] inline uint8_t Ppu::fetch_read(uint16_t addr) {
  if constexpr (kPath == FetchPath::CachedPages) {
    return fetch_byte(addr);
  } else {
    // The board's notifications wait: its mapping is in the pages.
    if (defer_notes_) [[unlikely]]
      return fetch_byte(addr);
    // A restored tile address may be anything; read_memory answers every address. A pattern
    // or nametable address, the only kind the fetches themselves make, takes the inlined read.
    return addr < 0x3000 ? read_board(addr) : read_memory(addr);
  }
}

// A sprite fetch reads the sprite set of the pages where a board keeps two.
[[gnu::always_inline]] inline uint8_t Ppu::sprite_fetch_byte(uint16_t addr) {
  const uint8_t* page = fetch_pages_.sprite_page(addr);
  if (page != nullptr) [[likely]]
    return page[addr & FetchPages::kPageMask];
  return read_memory(addr);
}

template <FetchPath kPath>
[[gnu::always_inline]] inline uint8_t Ppu::sprite_fetch_read(uint16_t addr) {
  if constexpr (kPath == FetchPath::CachedPages) {
    return sprite_fetch_byte(addr);
  } else {
    if (defer_notes_) [[unlikely]]
      return sprite_fetch_byte(addr);
    return addr < 0x3000 ? read_board(addr) : read_memory(addr);
  }
}

template <FetchPath kPath>
[[gnu::always_inline]] inline void Ppu::fetch_nametable_byte() {
  renderer.data.tile_id = fetch_read<kPath>(vram_address::nametable_addr(v));
}

template <FetchPath kPath>
[[gnu::always_inline]] inline void Ppu::fetch_attribute_byte() {
  const uint8_t attr = fetch_read<kPath>(vram_address::attribute_addr(v));
  renderer.data.palette_id = (attr >> vram_address::attribute_shift(v)) & 0x03;
}

template <FetchPath kPath>
[[gnu::always_inline]] inline void Ppu::fetch_pattern_low() {
  BgFetch& d = renderer.data;
  d.tile_addr = vram_address::background_pattern_addr(ctrl, d.tile_id, v);
  d.tile_plane0 = fetch_read<kPath>(d.tile_addr);
}

template <FetchPath kPath>
[[gnu::always_inline]] inline void Ppu::fetch_pattern_high(bool rendering) {
  BgFetch& d = renderer.data;
  d.tile_plane1 = fetch_read<kPath>(uint16_t(d.tile_addr + 8));
  if (rendering) v = vram_address::increment_coarse_x(v);
}

inline void Ppu::copy_horizontal_scroll() {
  v = uint16_t((v & 0xFBE0) | (t & 0x041F));
}

// Dot 257 with rendering on: the next row, and the horizontal scroll back from t.
inline void Ppu::start_next_row() {
  v = vram_address::increment_y(v);
  copy_horizontal_scroll();
}
