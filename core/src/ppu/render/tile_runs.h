#pragma once
// Whole tiles of a fetch window at once. A tile is the eight dots D to D + 7 of a fetch window
// that start with a nametable fetch (ppu/render/line_schedule.h): on them the queue gives out eight
// entries and takes the eight pixels of the tile fetched before, the four fetches read the next
// tile, and a visible line shows eight pixels. With the queue holding its usual nine entries, what
// a tile's dots show is pixels x to x + 7 of the last two tiles pushed, so a run of tiles keeps
// those two tiles as 4-bit background entries (palette * 4 + pixel) in registers and writes the
// queue back once at the end: then it holds the last pixel of the tile before the last one and the
// last tile, as after the ticks. The board sees the same calls in the same order as from ticks.
#include <array>
#include <cstring>

#include "ppu/ppu.h"
#include "ppu/render/line_schedule.h"
#include "ppu/vram_address.h"

namespace tile_detail {

// Bit 7 - j of a pattern plane byte as nibble j: the leftmost pixel in the lowest nibble.
inline constexpr std::array<uint32_t, 256> kPlaneNibbles = [] {
  std::array<uint32_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned j = 0; j < 8; ++j) table[b] |= uint32_t((b >> (7 - j)) & 1) << (4 * j);
  return table;
}();

// The eight background entries of a tile, leftmost in the lowest nibble; palette 0-3.
inline uint32_t tile_entries(uint8_t plane0, uint8_t plane1, uint8_t palette) {
  return kPlaneNibbles[plane0] | (kPlaneNibbles[plane1] << 1) | (palette * 0x44444444u);
}

// A background entry as a queue entry.
inline BgPixel queue_entry(uint32_t entry) {
  return {uint8_t(entry & 3), uint8_t((entry >> 2) & 3)};
}

// Four packed queue words of 2-bit pixels and palettes 0-3 (the first in the low 16 bits) as four
// background entries (the first in the lowest nibble), and back: the pixel bits stay, the
// palette bits move between bits 8-9 of a word and bits 2-3 of a nibble, and the words' 16-bit
// lanes close up to 4-bit ones.
inline uint32_t entries_of_words(uint64_t words) {
  const uint64_t lanes = (words & 0x0003000300030003) | ((words >> 6) & 0x000C000C000C000C);
  return uint32_t((lanes | lanes >> 12 | lanes >> 24 | lanes >> 36) & 0xFFFF);
}
inline uint64_t words_of_entries(uint32_t entries) {
  const uint64_t n = entries & 0xFFFF;
  const uint64_t lanes = (n & 0xF) | (n & 0xF0) << 12 | (n & 0xF00) << 24 | (n & 0xF000) << 36;
  return (lanes & 0x0003000300030003) | (lanes & 0x000C000C000C000C) << 6;
}

}  // namespace tile_detail

inline bool Ppu::tile_run_ready() const {
  const Renderer& r = renderer;
  return r.state == FetchStep::Nametbl && r.bg_fifo.size() == Renderer::kBgFifoStartLength &&
         r.bg_fifo.clean() && r.data.palette_id < 4 && x < 8;
}

// The tile pushed last, from the queue's entries 1-8 (entry 0 leaves on the first dot unseen).
inline uint32_t Ppu::queued_tile_entries() const {
  const BgQueue& q = renderer.bg_fifo;
  return tile_detail::entries_of_words(q.packed_four(1)) |
         tile_detail::entries_of_words(q.packed_four(5)) << 16;
}

// After a run the queue holds the last entry of the tile before the last one and the last tile.
inline void Ppu::requeue_after_run(uint32_t older, uint32_t newer) {
  renderer.bg_fifo.assign_nine(uint16_t(tile_detail::words_of_entries(older >> 28)),
                               tile_detail::words_of_entries(newer),
                               tile_detail::words_of_entries(newer >> 16));
}

// `tiles` (at least 1) whole tiles from the current dot, a tile start inside one fetch window, for
// a board that sees the fetches, or windows not all cached: every read goes the board's way, with
// `cycle` on the dot a tick would show. The tiles carry no other work, or only notifications the
// board is not told and work the caller does (quiet_work).
template <bool kDrawsPixels>
inline void Ppu::tile_run_watched(uint64_t tiles, bool rendering) {
  BgFetch& d = renderer.data;
  uint32_t older = 0;
  uint32_t newer = queued_tile_entries();
  uint64_t dot = cycle;
  uint8_t* const row = kDrawsPixels ? frame_.row(scanline) : nullptr;
  // Board calls write no PPU register, so the mask, fine x and the colours hold for the run.
  const TileColors colors = tile_colors();
  for (uint64_t tile = 0; tile < tiles; ++tile, dot += 8) {
    older = newer;
    newer = tile_detail::tile_entries(d.tile_plane0, d.tile_plane1, d.palette_id);
    cycle = dot;
    fetch_nametable_byte<FetchPath::CachedPages>();
    cycle = dot + 2;
    fetch_attribute_byte<FetchPath::CachedPages>();
    cycle = dot + 4;
    fetch_pattern_low<FetchPath::CachedPages>();
    cycle = dot + 6;
    fetch_pattern_high<FetchPath::CachedPages>(rendering);
    if constexpr (kDrawsPixels) {
      uint8_t* out = row + (dot - line_schedule::kFirstPixelDot) * Frame::kBytesPerPixel;
      // Rendering off, or the left column with the background clipped: the backdrop.
      if (!rendering || (dot == line_schedule::kFirstPixelDot && !colors.left_background)) {
        draw_backdrop(out, colors);
      } else {
        draw_tile<true>(out, (uint64_t(newer) << 32) | older, colors);
      }
    }
  }
  cycle = dot;
  requeue_after_run(older, newer);
}

// The same with rendering on, for a board that watches nothing on these dots, with every page
// cached (rendering off takes unlit_stretch).
template <bool kDrawsPixels>
void Ppu::tile_run_direct(uint64_t tiles) {
  const bool sprites = kDrawsPixels && sprite_pixels_may_wait();
  if (sprites) {
    direct_tiles<kDrawsPixels, true>(tiles);
  } else {
    direct_tiles<kDrawsPixels, false>(tiles);
  }
}

// The loop of tile_run_direct. Within a run only coarse X and the horizontal nametable bit of v
// change, so the row parts of the addresses stay in registers, and the loop carries only the
// tiles' entries: the fetch record of the last tile is read again once the run is over (the
// reads have no side effects here). Out of line, so that the loop has the registers to itself.
template <bool kDrawsPixels, bool kSprites>
[[gnu::noinline]] void Ppu::direct_tiles(uint64_t tiles) {
  BgFetch& d = renderer.data;
  unsigned addr = v;
  const unsigned pattern_row = vram_address::background_pattern_addr(ctrl, 0, uint16_t(addr));
  const unsigned attribute_row = 0x3C0 | ((addr >> 4) & 0x38);
  const unsigned shift_row = 4 * ((addr >> 6) & 1);
  const uint8_t* nametable = fetch_pages_.page(vram_address::nametable_addr(uint16_t(addr)));
  auto fetch = [&](unsigned at, BgFetch& f) {
    f.tile_id = nametable[at & FetchPages::kPageMask];
    const uint8_t attr = nametable[attribute_row | ((at >> 2) & 0x07)];
    f.palette_id = (attr >> (shift_row | (at & 0x02))) & 0x03;
    f.tile_addr = uint16_t(pattern_row + f.tile_id * 16u);
    // The high plane is 8 bytes on, in the same 16-byte tile and so in the same page.
    const uint8_t* pattern = fetch_pages_.page(f.tile_addr) + (f.tile_addr & FetchPages::kPageMask);
    f.tile_plane0 = pattern[0];
    f.tile_plane1 = pattern[8];
  };
  // The two tiles on show, the older in the low half, and the one fetched last.
  uint64_t shown = uint64_t(queued_tile_entries()) << 32;
  uint32_t next = tile_detail::tile_entries(d.tile_plane0, d.tile_plane1, d.palette_id);
  // Everything the pixels need, read before the first store into the frame.
  const TileColors colors = tile_colors();
  const uint64_t px0 = cycle - line_schedule::kFirstPixelDot;
  uint8_t* out = kDrawsPixels ? frame_.row(scanline) + px0 * Frame::kBytesPerPixel : nullptr;
  auto step = [&](bool backdrop) {
    shown = (shown >> 32) | (uint64_t(next) << 32);
    BgFetch f;
    fetch(addr, f);
    next = tile_detail::tile_entries(f.tile_plane0, f.tile_plane1, f.palette_id);
    if ((addr & vram_address::kCoarseX) != vram_address::kCoarseX) [[likely]] {
      ++addr;
    } else {
      // Column 31 wraps into the next nametable.
      addr = vram_address::increment_coarse_x(uint16_t(addr));
      nametable = fetch_pages_.page(vram_address::nametable_addr(uint16_t(addr)));
    }
    if constexpr (kDrawsPixels) {
      if (backdrop) {
        draw_backdrop(out, colors);
      } else {
        draw_tile<kSprites>(out, shown, colors);
      }
      out += 8 * Frame::kBytesPerPixel;
    }
  };
  uint64_t tile = 0;
  // The left column with the background clipped shows the backdrop like rendering off.
  if (kDrawsPixels && px0 == 0 && !colors.left_background) {
    step(true);
    ++tile;
  }
  for (; tile < tiles; ++tile) step(false);
  // The last fetch was made one column back.
  const unsigned last = vram_address::decrement_coarse_x(uint16_t(addr));
  nametable = fetch_pages_.page(vram_address::nametable_addr(uint16_t(last)));
  fetch(last, d);
  v = uint16_t(addr);
  cycle += 8 * tiles;
  requeue_after_run(uint32_t(shown), uint32_t(shown >> 32));
}

// The fetches and pushes of `tiles` (at least 1) whole tiles with rendering off: v does not move,
// so every tile fetches the same bytes. The queue ends as after the ticks: the last pixel of the
// tile pushed before the last one, and the last one. Tile k pushes what tile k - 1 fetched, so
// only a short run shows the queue's last tile or the tile fetched before the run.
inline void Ppu::unlit_fetches(uint64_t tiles) {
  BgFetch& d = renderer.data;
  const BgFetch before = d;
  const uint16_t queued_last =
      renderer.bg_fifo.packed_at_or_transparent(Renderer::kBgFifoStartLength - 1);
  fetch_nametable_byte<FetchPath::CachedPages>();
  fetch_attribute_byte<FetchPath::CachedPages>();
  fetch_pattern_low<FetchPath::CachedPages>();
  fetch_pattern_high<FetchPath::CachedPages>(false);
  // The last pixel of a fetched tile as a packed queue entry.
  auto last_pixel = [](const BgFetch& f) {
    return uint16_t((f.tile_plane0 & 1) | (f.tile_plane1 & 1) << 1 | f.palette_id << 8);
  };
  const uint16_t older = tiles == 1 ? queued_last : last_pixel(tiles == 2 ? before : d);
  const BgFetch& newer = tiles == 1 ? before : d;
  renderer.bg_fifo.assign_nine(older, newer.tile_plane0, newer.tile_plane1, newer.palette_id);
}

// `pixels` backdrop pixels from `out`, a whole number of tiles; the sprite pixels waiting stay.
// Four tiles a step while they last: the compiler keeps the colour in a register and stores it.
inline void Ppu::fill_backdrop(uint8_t* out, uint64_t pixels) {
  constexpr uint64_t kTileBytes = 8 * Frame::kBytesPerPixel;
  uint8_t tile[kTileBytes];
  for (unsigned j = 0; j < 8; ++j)
    std::memcpy(tile + 4 * j, frame_.rgba(palettes[0]).data(), Frame::kBytesPerPixel);
  const uint64_t bytes = pixels * Frame::kBytesPerPixel;
  uint64_t at = 0;
  for (; at + 4 * kTileBytes <= bytes; at += 4 * kTileBytes)
    for (unsigned k = 0; k < 4; ++k) std::memcpy(out + at + k * kTileBytes, tile, kTileBytes);
  for (; at < bytes; at += kTileBytes) std::memcpy(out + at, tile, kTileBytes);
}

inline Ppu::TileColors Ppu::tile_colors() const {
  return {bg_colors_.pairs.data(), unsigned(4 * x), (mask & kMaskBgLeft) != 0};
}

// A tile's pixels with rendering off: the backdrop, and the sprite pixels waiting stay.
[[gnu::always_inline]] inline void Ppu::draw_backdrop(uint8_t* out, const TileColors& colors) {
  for (unsigned k = 0; k < 4; ++k) std::memcpy(out + 8 * k, &colors.pairs[0], 8);
}

// A tile's pixels: entries x to x + 7 of the two tiles on show. `out` is the tile's place in the
// frame row (a tile never leaves the row).
template <bool kSprites>
[[gnu::always_inline]] inline void Ppu::draw_tile(uint8_t* out, uint64_t shown_tiles,
                                                  const TileColors& colors) {
  const uint32_t shown = uint32_t(shown_tiles >> colors.fine_x_shift);
  for (unsigned k = 0; k < 4; ++k)
    std::memcpy(out + 8 * k, &colors.pairs[(shown >> (8 * k)) & 0xFF], 8);
  if constexpr (kSprites) {
    const uint64_t px0 = uint64_t(out - frame_.row(scanline)) / Frame::kBytesPerPixel;
    const unsigned columns = unsigned(sprite_columns_[px0 >> 6] >> (px0 & 63)) & 0xFF;
    if (columns != 0) draw_sprite_columns(px0, columns, shown, out);
  }
}

// One dot of a fetch window as tick() does it, for a board that is told of no fetch phase and
// no new line: the same pop, pixel and fetch, without the dispatch of the full schedule and with
// the fetch through the cached pages. It runs the ragged ends of a stretch that do not make a
// whole tile, and dots in any state a restored queue may be in.
template <bool kDrawsPixels>
inline void Ppu::fetch_window_dot(bool rendering) {
  const uint64_t dot = cycle;
  pop_bg_pixel();
  if constexpr (kDrawsPixels) output_pixel(dot - line_schedule::kFirstPixelDot, rendering);
  if (line_schedule::has(line_schedule::kWork[kDrawsPixels ? 0 : 1][dot],
                         line_schedule::Work::Fetch))
    fetch_background<FetchPath::CachedPages>(rendering);
  cycle = dot + 1;
}
