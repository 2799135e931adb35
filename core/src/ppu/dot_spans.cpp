// Running the PPU forward many dots at a time. The bus brings it up to date only when the CPU
// could observe it, so between two calls nothing from outside changes what it does: no register
// write, no bank switch. The dots are processed in spans: whole tiles in one sweep where the
// background queue is aligned, the other dots of the fetch windows (the ragged ends of a
// stretch) one by one through the same steps as tick(), idle dots and idle lines jumped over, and
// every dot with other work (the scroll copies, the sprite dot, the pre-render line's own dots,
// the board's notifications, every dot of a pending $2001 write) through tick() itself. The
// state after any span is what the ticks leave.
#include <array>

#include "ppu/ppu.h"
#include "ppu/render/tile_runs.h"

namespace {

constexpr uint64_t kDotsPerLine = 341;

// Whether a dot of a rendered line has work of its own: the fetch windows, the scroll copy, the
// sprite dot, and on the pre-render line the vertical scroll copy and the odd-frame skip.
constexpr bool dot_works(bool prerender, uint64_t dot) {
  return ppu_render_detail::dot_phase(dot) != ppu_render_detail::DotPhase::Idle ||
         (prerender && (dot == 304 || dot == 339));
}

// For a visible line (0) and the pre-render line (1): the idle dots from each dot up to the next
// one with work or the end of the line.
constexpr std::array<std::array<uint16_t, kDotsPerLine>, 2> kIdleRuns = [] {
  std::array<std::array<uint16_t, kDotsPerLine>, 2> runs{};
  for (unsigned kind = 0; kind < 2; ++kind) {
    uint16_t run = 0;
    for (uint64_t dot = kDotsPerLine; dot-- > 0;) {
      run = dot_works(kind == 1, dot) ? 0 : uint16_t(run + 1);
      runs[kind][dot] = run;
    }
  }
  return runs;
}();

// Dots 1-256 and 321-336, apart from the notifications on dots 1, 3 and 321, only pop, show and
// fetch. The pre-render line's dot 1 also clears the flags.
constexpr bool in_fetch_window(uint64_t dot) {
  const ppu_render_detail::DotPhase phase = ppu_render_detail::dot_phase(dot);
  return phase == ppu_render_detail::DotPhase::Visible ||
         phase == ppu_render_detail::DotPhase::Prefetch;
}

constexpr bool starts_tile(uint64_t dot) {
  return (dot - 1 < 256 && (dot & 7) == 1) || dot == 321 || dot == 329;
}

// The dots after a tile's first, up to its last: a stretch that ends or starts there leaves the
// fetches and the queue halfway through a tile.
constexpr bool inside_tile(uint64_t dot) {
  return in_fetch_window(dot) && !starts_tile(dot);
}

// For each dot 0-341: how many tiles start on the dots before it.
constexpr std::array<uint8_t, kDotsPerLine + 1> kTilesBefore = [] {
  std::array<uint8_t, kDotsPerLine + 1> before{};
  for (uint64_t dot = 1; dot <= kDotsPerLine; ++dot)
    before[dot] = uint8_t(before[dot - 1] + (starts_tile(dot - 1) ? 1 : 0));
  return before;
}();

}  // namespace

void Ppu::run_dots(uint64_t n) {
  if (per_dot_) {
    for (; n != 0; --n) tick();
    return;
  }
  if (n == 0) return;
  fetch_pages_.refresh_if_needed(linked_cart(), hooks_.maps_ppu_addr);
  while (n != 0) {
    // A pending mask write lands on an exact dot, and a restored position past the line's end
    // only counts: both dot by dot.
    if (mask_write_delay != 0 || cycle > kLastDot || scanline > last_scanline) [[unlikely]] {
      tick();
      --n;
      continue;
    }
    n -= run_span(n);
  }
}

uint64_t Ppu::run_span(uint64_t n) {
  if (scanline < kVisibleLines) return rendered_line_span<true>(n);
  if (scanline == last_scanline) return rendered_line_span<false>(n);
  if (scanline == kVblankLine) return vblank_line_span(n);
  return idle_lines_span(n);
}

template <bool kVisibleLine>
uint64_t Ppu::rendered_line_span(uint64_t n) {
  // The mask cannot change inside the span: run_dots takes a pending write dot by dot.
  const bool rendering = rendering_enabled();
  const uint64_t line = scanline;
  // A board that is told of the fetch phase or the new line, or sees the fetches, gets the
  // watched tiles; for every other board the tiles read the cached pages directly.
  const bool unwatched = !hooks_.ppu_state && !hooks_.new_scanline;
  const bool direct = unwatched && fetch_pages_.complete();
  const auto& idle_runs = kIdleRuns[kVisibleLine ? 0 : 1];
  uint64_t done = 0;
  if constexpr (kVisibleLine) {
    if (rendering && direct) {
      while (cycle == 0 && scanline < kVisibleLines && n - done >= kDotsPerLine &&
             tile_run_ready()) {
        lit_line();
        done += kDotsPerLine;
      }
      if (scanline != line) return done;
    }
  }
  while (done < n) {
    if (!rendering && direct) {
      if (const uint64_t k = unlit_stretch<kVisibleLine>(n - done); k != 0) {
        done += k;
        if (scanline == line) continue;
        if constexpr (kVisibleLine) done += unlit_lines(n - done);
        return done;
      }
    }
    const uint64_t dot = cycle;
    const bool draws = kVisibleLine && dot <= 256;
    if (starts_tile(dot) && n - done >= 8 && tile_run_ready()) {
      // As many whole tiles as the fetch window and the stretch hold.
      const uint64_t window_end = dot <= 256 ? 257 : 337;
      const uint64_t fit = (window_end - dot) / 8;
      const uint64_t tiles = fit < (n - done) / 8 ? fit : (n - done) / 8;
      if (draws) refresh_bg_colors();
      if (!direct) {
        draws ? tile_run_watched<true>(tiles, rendering)
              : tile_run_watched<false>(tiles, rendering);
      } else {
        draws ? tile_run_direct<true>(tiles) : tile_run_direct<false>(tiles);
      }
      done += 8 * tiles;
      continue;
    }
    if (unwatched && in_fetch_window(dot) && (kVisibleLine || dot != 1)) {
      // The dots up to the next tile start, or a tile the queue is not aligned for.
      const uint64_t to_tile = 8 - ((dot - 1) & 7);
      const uint64_t k = to_tile < n - done ? to_tile : n - done;
      if (draws) {
        for (uint64_t i = 0; i < k; ++i) fetch_window_dot<true>(rendering);
      } else {
        for (uint64_t i = 0; i < k; ++i) fetch_window_dot<false>(rendering);
      }
      done += k;
      continue;
    }
    if (const uint64_t idle = idle_runs[dot]; idle != 0) {
      const uint64_t k = idle < n - done ? idle : n - done;
      cycle += k;
      done += k;
      if (cycle > kLastDot) {
        end_line();
        return done;
      }
      continue;
    }
    if (dot == 260) {
      sprite_dot(rendering);
    } else {
      tick();
    }
    ++done;
    if (scanline != line) return done;
  }
  return done;
}

// Dots of a rendered line with rendering off, for a board that watches none of them, with every
// page cached: from a dot outside a tile's interior to the last such dot within n, at once. With
// rendering off v does not move, so the fetches read one tile over and over, the picture is the
// backdrop, the sprite dot only empties the sprite line, and the pre-render line's dot 1 clears
// the flags; the scroll copies and the odd-frame skip need rendering. Returns 0 when it cannot
// take a single tile: the stretch starts or ends inside one, or the queue is not as the fetches
// leave it.
template <bool kVisibleLine>
uint64_t Ppu::unlit_stretch(uint64_t n) {
  const uint64_t from = cycle;
  if (inside_tile(from)) return 0;
  uint64_t to = n < kDotsPerLine - from ? from + n : kDotsPerLine;
  if (inside_tile(to)) to -= (to - 1) & 7;
  if (to == from) return 0;
  if (const unsigned tiles = kTilesBefore[to] - kTilesBefore[from]; tiles != 0) {
    if (!tile_run_ready()) return 0;
    unlit_fetches(tiles);
  }
  if constexpr (kVisibleLine) {
    // Tiles 1-256 show one pixel per dot; the stretch ends at a tile's edge.
    const uint64_t first = from > 1 ? from : 1;
    const uint64_t last = to < 257 ? to : 257;
    if (first < last)
      fill_backdrop(frame_.row(scanline) + (first - 1) * Frame::kBytesPerPixel, last - first);
  } else if (from <= 1 && to > 1) {
    clear_flags_at_end_of_vblank();
  }
  if (from <= 260 && to > 260 && sprite_pixels_may_wait()) clear_sprite_line();
  cycle = to;
  if (to == kDotsPerLine) end_line();
  return to - from;
}

// Whole visible lines with rendering off, as unlit_stretch takes them, from the start of a line.
// The first leaves the fetch record and the queue at rest (its 34 tiles all read the one tile
// at v, and the sprite line is empty after its dot 260); from then on a line only fills its row.
uint64_t Ppu::unlit_lines(uint64_t n) {
  uint64_t done = 0;
  bool at_rest = false;
  while (n - done >= kDotsPerLine && scanline < kVisibleLines) {
    if (!at_rest) {
      const uint64_t k = unlit_stretch<true>(kDotsPerLine);
      if (k == 0) break;  // a queue not as the fetches leave it
      done += k;
      at_rest = true;
      continue;
    }
    fill_backdrop(frame_.row(scanline), Frame::kWidth);
    ++scanline;  // end_line for a line inside the picture
    done += kDotsPerLine;
  }
  return done;
}

// A whole visible line with rendering on, for a board that watches none of its dots, with every
// page cached and the queue as the fetches leave it: the steps the loop of rendered_line_span
// takes for it, in their fixed order, without looking for the next one.
void Ppu::lit_line() {
  cycle = 1;  // dot 0 is idle
  refresh_bg_colors();
  tile_run_direct<true>(32);
  start_next_row();  // dot 257
  cycle = 260;
  sprite_dot(true);
  cycle = 321;
  tile_run_direct<false>(2);
  end_line();
}

// Dot 260 of a rendered line as tick() does it, with the evaluation from the table of sprites
// per line and the fetch that stores each column once (the empty cases inline).
void Ppu::sprite_dot(bool rendering) {
  if (hooks_.ppu_state) board().notify_ppu_state(PpuState::FetchSpr);
  if (rendering) evaluate_sprites_from_rows();
  if (sprite_pixels_may_wait()) clear_sprite_line();
  if (rendering && !renderer.oam_tmp.empty()) fetch_sprites_once();
  if (rendering && hooks_.scanline_clock) board().clock_scanline();
  ++cycle;
}

uint64_t Ppu::vblank_line_span(uint64_t n) {
  const uint64_t dot = cycle;
  // A board told of every dot of this line gets its calls from the ticks; otherwise only dot 1
  // (the start of vertical blank) has work.
  if (hooks_.ppu_state || dot == 1) {
    tick();
    return 1;
  }
  const uint64_t idle = dot == 0 ? 1 : kDotsPerLine - dot;
  const uint64_t k = idle < n ? idle : n;
  cycle += k;
  if (cycle > kLastDot) end_line();
  return k;
}

// Line 240 and the lines between vertical blank's first line and the pre-render line only count.
uint64_t Ppu::idle_lines_span(uint64_t n) {
  const uint64_t next_line = scanline < kVblankLine ? kVblankLine : last_scanline;
  const uint64_t idle = (kDotsPerLine - cycle) + (next_line - scanline - 1) * kDotsPerLine;
  const uint64_t k = idle < n ? idle : n;
  const uint64_t at = cycle + k;
  scanline += at / kDotsPerLine;
  cycle = at % kDotsPerLine;
  return k;
}
