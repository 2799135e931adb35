// Running the PPU forward many dots at a time. The bus brings it up to date only when the CPU
// could observe it, so between two calls nothing from outside changes what it does: no register
// write, no bank switch. The dots are processed in spans: whole tiles in one sweep where the
// background queue is aligned, the other dots of the fetch windows (the ragged ends of a
// stretch) one by one through the same steps as tick(), idle dots and idle lines jumped over, and
// every dot with other work (the scroll copies, the sprite dot, the pre-render line's own dots,
// the board's notifications, every dot of a pending $2001 write) through tick() itself. The
// state after any span is what the ticks leave.
#include <array>
#include <optional>
#include <utility>

#include "ppu/ppu.h"
#include "ppu/render/line_schedule.h"
#include "ppu/render/tile_runs.h"

namespace {

using line_schedule::has;
using line_schedule::kDotsPerLine;
using line_schedule::LineKind;
using line_schedule::Work;

constexpr const line_schedule::SpanTables& spans_of(LineKind kind) {
  return line_schedule::kSpans[unsigned(kind)];
}

// A dot after a tile's first, up to its last: a stretch that ends or starts there leaves the
// fetches and the queue halfway through a tile.
constexpr bool inside_tile(LineKind kind, uint64_t dot) {
  return dot < kDotsPerLine && spans_of(kind).into_tile[dot] != 0;
}

// Whether the one dot of `kind` that carries `work` lies in [from, to).
constexpr bool work_between(LineKind kind, Work work, uint64_t from, uint64_t to) {
  const uint64_t dot = line_schedule::dot_of(kind, work);
  return from <= dot && dot < to;
}

constexpr uint64_t kPixelEnd = line_schedule::kFirstPixelDot + Frame::kWidth;

// The notifications of a rendered line in the schedule's order, for handing them over late.
enum class Note : uint8_t { FetchBg, NewScanline, FetchSpr };
struct LineNotes {
  struct At {
    uint16_t dot;
    Note note;
  };
  std::array<At, 8> notes{};
  unsigned count = 0;
};
constexpr LineNotes line_notes(LineKind kind) {
  LineNotes list{};
  for (uint64_t dot = 0; dot < kDotsPerLine; ++dot) {
    const line_schedule::WorkSet w = line_schedule::kWork[unsigned(kind)][dot];
    for (const auto& [work, note] : {std::pair{Work::NotifyFetchBg, Note::FetchBg},
                                     std::pair{Work::NotifyNewScanline, Note::NewScanline},
                                     std::pair{Work::Sprites, Note::FetchSpr}}) {
      if (has(w, work) && list.count < list.notes.size())
        list.notes[list.count++] = {uint16_t(dot), note};
    }
  }
  return list;
}
constexpr std::array<LineNotes, 2> kRenderedLineNotes{line_notes(LineKind::Visible),
                                                      line_notes(LineKind::Prerender)};
static_assert(kRenderedLineNotes[0].count < 8 && kRenderedLineNotes[1].count < 8);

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
      // A mask that landed may have changed a board's pages.
      if (hooks_.fetch_pages) fetch_pages_.refresh_if_needed(linked_cart(), hooks_.maps_ppu_addr);
      continue;
    }
    const bool defer = fetch_pages_.board_pages_complete();
    if (defer) [[unlikely]]
      defer_notes();
    n -= run_span(n);
    if (defer) [[unlikely]]
      deliver_notes();
  }
}

// The board's fetches read its pages, so its notifications, which change only what it maps and
// its own counters, may come after the fetches; in their own order they come at the span's end,
// before anything outside can look at the board. The mask holds for the whole span: a pending
// write is taken dot by dot.
void Ppu::defer_notes() {
  notes_from_ = {scanline, cycle, rendering_enabled()};
  defer_notes_ = true;
}

// The notifications of the dots from where the span started to the current position, which is at
// most the start of the next frame.
void Ppu::deliver_notes() {
  defer_notes_ = false;
  uint64_t line = notes_from_.line;
  uint64_t from = notes_from_.dot;
  const uint64_t last = scanline < line ? last_scanline + 1 : scanline;
  std::optional<PpuState> phase;  // the last fetch phase passed since the last vertical blank
  for (; line <= last; ++line, from = 0) {
    const uint64_t to = line == last ? cycle : kDotsPerLine;
    if (from < to) deliver_line_notes(line, from, to, phase);
  }
  if (phase && hooks_.ppu_state) board().notify_ppu_state(*phase);
}

void Ppu::deliver_line_notes(uint64_t line, uint64_t from, uint64_t to,
                             std::optional<PpuState>& phase) {
  Mapper& mapper = board();
  if (line == kVblankLine) {
    if (!hooks_.ppu_state) return;
    const line_schedule::LineWork& work = line_schedule::kWork[unsigned(LineKind::Vblank)];
    for (uint64_t dot = from; dot < to; ++dot) {
      if (!has(work[dot], Work::NotifyVblank)) continue;
      mapper.notify_ppu_state(PpuState::Vblank);
      phase.reset();
    }
    return;
  }
  if (line >= kVisibleLines && line != last_scanline) return;
  const LineNotes& notes = kRenderedLineNotes[line < kVisibleLines ? 0 : 1];
  for (unsigned i = 0; i < notes.count; ++i) {
    const LineNotes::At at = notes.notes[i];
    if (at.dot < from) continue;
    if (at.dot >= to) return;
    switch (at.note) {
      case Note::FetchBg: phase = PpuState::FetchBg; break;
      case Note::NewScanline:
        if (notes_from_.rendering && hooks_.new_scanline) mapper.notify_new_scanline();
        break;
      case Note::FetchSpr: phase = PpuState::FetchSpr; break;
    }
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
  constexpr LineKind kKind = kVisibleLine ? LineKind::Visible : LineKind::Prerender;
  const line_schedule::SpanTables& spans = spans_of(kKind);
  const line_schedule::LineWork& work = line_schedule::kWork[unsigned(kKind)];
  // The mask cannot change inside the span: run_dots takes a pending write dot by dot.
  const bool rendering = rendering_enabled();
  const uint64_t line = scanline;
  // A board that is told of the fetch phase or the new line, or sees the fetches, gets the
  // watched tiles; for every other board the tiles read the cached pages directly.
  const bool unwatched = (!hooks_.ppu_state && !hooks_.new_scanline) || defer_notes_;
  const bool direct = unwatched && fetch_pages_.complete();
  uint64_t done = 0;
  if constexpr (kVisibleLine && line_schedule::kLitLine.runs) {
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
    // A board told of nothing lets the tiles run over its notifications.
    const uint64_t tile_room = unwatched ? spans.quiet_tiles[dot] : spans.plain_tiles[dot];
    if (tile_room != 0 && n - done >= 8 && tile_run_ready()) {
      // As many whole tiles as the schedule and the stretch allow.
      const uint64_t tiles = tile_room < (n - done) / 8 ? tile_room : (n - done) / 8;
      const bool draws = has(work[dot], Work::Pixel);
      if (draws) refresh_bg_colors();
      if (unwatched) quiet_work(kKind, dot, dot + 8 * tiles);
      if (!direct) {
        draws ? tile_run_watched<true>(tiles, rendering)
              : tile_run_watched<false>(tiles, rendering);
      } else {
        draws ? tile_run_direct<true>(tiles) : tile_run_direct<false>(tiles);
      }
      done += 8 * tiles;
      continue;
    }
    if (unwatched && spans.window_dot[dot]) {
      // The dots up to the next tile start, or a tile the queue is not aligned for.
      const uint64_t to_tile = spans.to_tile_edge[dot];
      const uint64_t k = to_tile < n - done ? to_tile : n - done;
      if (has(work[dot], Work::Pixel)) {
        for (uint64_t i = 0; i < k; ++i) fetch_window_dot<true>(rendering);
      } else {
        for (uint64_t i = 0; i < k; ++i) fetch_window_dot<false>(rendering);
      }
      done += k;
      continue;
    }
    if (const uint64_t idle = spans.idle_run[dot]; idle != 0) {
      const uint64_t k = idle < n - done ? idle : n - done;
      cycle += k;
      done += k;
      if (cycle > kLastDot) {
        end_line();
        return done;
      }
      continue;
    }
    if (work[dot] == line_schedule::bit(Work::Sprites)) {
      sprite_dot(rendering);
    } else {
      tick();
    }
    ++done;
    if (scanline != line) return done;
  }
  return done;
}

// The work of dots [from, to) that a tile run or an unlit stretch leaves to the caller, for a
// board told of nothing: the pre-render line's flag clearing (nothing the fetches touch).
void Ppu::quiet_work(LineKind kind, uint64_t from, uint64_t to) {
  if (work_between(kind, Work::ClearFlags, from, to)) clear_flags_at_end_of_vblank();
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
  constexpr LineKind kKind = kVisibleLine ? LineKind::Visible : LineKind::Prerender;
  const line_schedule::SpanTables& spans = spans_of(kKind);
  const uint64_t from = cycle;
  if (inside_tile(kKind, from)) return 0;
  uint64_t to = n < kDotsPerLine - from ? from + n : kDotsPerLine;
  if (inside_tile(kKind, to)) to -= spans.into_tile[to];
  if (to == from) return 0;
  if (const unsigned tiles = spans.tiles_before[to] - spans.tiles_before[from]; tiles != 0) {
    if (!tile_run_ready()) return 0;
    unlit_fetches(tiles);
  }
  if constexpr (kVisibleLine) {
    // The pixel dots show one pixel each; the stretch ends at a tile's edge.
    const uint64_t first =
        from > line_schedule::kFirstPixelDot ? from : line_schedule::kFirstPixelDot;
    const uint64_t last = to < kPixelEnd ? to : kPixelEnd;
    if (first < last)
      fill_backdrop(
          frame_.row(scanline) + (first - line_schedule::kFirstPixelDot) * Frame::kBytesPerPixel,
          last - first);
  }
  quiet_work(kKind, from, to);
  if (work_between(kKind, Work::Sprites, from, to) && sprite_pixels_may_wait()) clear_sprite_line();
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
  // The steps unrolled, so that each run's tile count is a constant where the tiles are drawn.
  [this]<std::size_t... kStep>(std::index_sequence<kStep...>) {
    (lit_step<line_schedule::kLitLine.steps[kStep]>(), ...);
  }
  (std::make_index_sequence<line_schedule::kLitLine.count>{});
  end_line();
}

template <line_schedule::LitStep kStep>
[[gnu::always_inline]] inline void Ppu::lit_step() {
  cycle = kStep.dot;
  if constexpr (kStep.kind == line_schedule::LitStep::Kind::Tiles) {
    if constexpr (kStep.draws) {
      refresh_bg_colors();
      tile_run_direct<true>(kStep.tiles);
    } else {
      tile_run_direct<false>(kStep.tiles);
    }
  } else if constexpr (kStep.kind == line_schedule::LitStep::Kind::RowCopy) {
    start_next_row();
  } else {
    sprite_dot(true);
  }
}

// The sprite dot of a rendered line as tick() does it, with the evaluation from the table of
// sprites per line and the fetch that stores each column once (the empty cases inline).
void Ppu::sprite_dot(bool rendering) {
  if (notes_phase_now()) board().notify_ppu_state(PpuState::FetchSpr);
  if (rendering) evaluate_sprites_from_rows();
  if (sprite_pixels_may_wait()) clear_sprite_line();
  if (rendering && !renderer.oam_tmp.empty()) fetch_sprites_once();
  if (rendering && hooks_.scanline_clock) board().clock_scanline();
  ++cycle;
}

uint64_t Ppu::vblank_line_span(uint64_t n) {
  const uint64_t dot = cycle;
  // A board told of every dot of this line gets its calls from the ticks; otherwise only the
  // start of vertical blank has work.
  const line_schedule::WorkSet work = line_schedule::kWork[unsigned(LineKind::Vblank)][dot];
  if ((work & ~(notes_phase_now() ? 0 : line_schedule::bit(Work::NotifyVblank))) != 0) {
    tick();
    return 1;
  }
  const uint64_t idle = spans_of(LineKind::Vblank).idle_run[dot];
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
