#pragma once
// What every dot of a line does, written once. A visible line (0-239) and the pre-render line
// share the fetch windows: dots 1-256 fetch the line's tiles and (on a visible line) show one
// pixel each, dots 321-336 fetch the next line's first two tiles; 257 starts the next row, 260
// evaluates and fetches the next line's sprites at once, the pre-render line brings the status
// flags down on 1, the vertical scroll back on 304 and skips its last dot on odd frames on 339;
// line 241 raises vertical blank on dot 1. Every engine reads this table: the per-dot dispatch,
// the spans' idle runs and tile runs, the fixed steps of a whole lit line, the PPU's next event
// for the bus and the points where a status read may run ahead. Moving an entry moves them all.
//
// A test build may define VARN_LINE_SCHEDULE_MOVES as pairs `Work::X, dot` to move entries, and
// so show that nothing else holds the schedule.
#include <array>
#include <cstdint>

namespace line_schedule {

inline constexpr uint64_t kDotsPerLine = 341;
inline constexpr uint64_t kLastDot = kDotsPerLine - 1;
inline constexpr uint64_t kVisibleLines = 240;
inline constexpr uint64_t kVblankLine = 241;
// The pre-render line, the last of a frame: 262 lines a frame, 312 on PAL consoles.
inline constexpr uint64_t kNtscPrerenderLine = 261;
inline constexpr uint64_t kPalPrerenderLine = 311;
constexpr uint64_t prerender_line(bool pal) {
  return pal ? kPalPrerenderLine : kNtscPrerenderLine;
}

// The work a dot may carry. Within one dot the work is done in this order.
enum class Work : uint8_t {
  NotifyFetchBg,      // the board is told that background fetches begin
  Shift,              // the background queue gives out one entry
  Pixel,              // one pixel, x = dot - first pixel dot (visible lines)
  Fetch,              // the next step of the background fetch (nametable, attribute, 2 planes)
  NotifyNewScanline,  // the board is told a line begins (rendering on)
  RowCopy,            // next row, horizontal scroll back from t (rendering on)
  Sprites,  // told of the sprite fetches; the next line's sprites found and fetched; the scanline
            // clock (rendering on)
  ClearFlags,    // the three status flags come down and OAMADDR goes to 0
  VerticalCopy,  // coarse Y, vertical nametable and fine Y back from t (rendering on)
  OddFrameSkip,  // an odd frame leaves out the line's last dot (rendering on; not on PAL)
  NotifyVblank,  // the board is told of the vertical blank phase
  StartVblank,   // the vertical-blank flag goes up, the NMI and the picture's end come
  kCount
};
using WorkSet = uint16_t;
constexpr WorkSet bit(Work w) {
  return WorkSet(1u << unsigned(w));
}
static_assert(unsigned(Work::kCount) <= 16);

// The three kinds of line that have work; every other line only counts its dots.
enum class LineKind : uint8_t { Visible, Prerender, Vblank };
inline constexpr unsigned kLineKinds = 3;
// Which lines an entry applies to.
enum class Lines : uint8_t { Rendered, Visible, Prerender, Vblank };

struct Entry {
  Work work;
  Lines lines;
  uint16_t first;
  uint16_t last;      // inclusive
  uint16_t step = 1;  // every step-th dot from first
};

inline constexpr std::array<Entry, 15> kHardwareSchedule{{
    {Work::NotifyFetchBg, Lines::Rendered, 1, 1},
    {Work::Shift, Lines::Rendered, 1, 256},
    {Work::Pixel, Lines::Visible, 1, 256},
    {Work::Fetch, Lines::Rendered, 1, 255, 2},
    {Work::NotifyNewScanline, Lines::Rendered, 3, 3},
    {Work::RowCopy, Lines::Rendered, 257, 257},
    {Work::Sprites, Lines::Rendered, 260, 260},
    {Work::NotifyFetchBg, Lines::Rendered, 321, 321},
    {Work::Shift, Lines::Rendered, 321, 336},
    {Work::Fetch, Lines::Rendered, 321, 335, 2},
    {Work::ClearFlags, Lines::Prerender, 1, 1},
    {Work::VerticalCopy, Lines::Prerender, 304, 304},
    {Work::OddFrameSkip, Lines::Prerender, 339, 339},
    {Work::NotifyVblank, Lines::Vblank, 0, kLastDot},
    {Work::StartVblank, Lines::Vblank, 1, 1},
}};
using Schedule = std::array<Entry, kHardwareSchedule.size()>;

// The schedule with the one-dot entries of `work` moved to `dot`.
constexpr Schedule moved(Schedule s) {
  return s;
}
template <class... Rest>
constexpr Schedule moved(Schedule s, Work work, int dot, Rest... rest) {
  for (Entry& e : s) {
    if (e.work == work && e.first == e.last) e.first = e.last = uint16_t(dot);
  }
  return moved(s, rest...);
}

#ifdef VARN_LINE_SCHEDULE_MOVES
inline constexpr Schedule kSchedule = moved(kHardwareSchedule, VARN_LINE_SCHEDULE_MOVES);
#else
inline constexpr Schedule kSchedule = kHardwareSchedule;
#endif

constexpr bool applies(Lines lines, LineKind kind) {
  switch (lines) {
    case Lines::Rendered: return kind == LineKind::Visible || kind == LineKind::Prerender;
    case Lines::Visible: return kind == LineKind::Visible;
    case Lines::Prerender: return kind == LineKind::Prerender;
    case Lines::Vblank: return kind == LineKind::Vblank;
  }
  return false;
}

using LineWork = std::array<WorkSet, kDotsPerLine>;

// The work of every dot of every kind of line.
inline constexpr std::array<LineWork, kLineKinds> kWork = [] {
  std::array<LineWork, kLineKinds> work{};
  for (unsigned kind = 0; kind < kLineKinds; ++kind)
    for (const Entry& e : kSchedule)
      if (applies(e.lines, LineKind(kind)))
        for (unsigned dot = e.first; dot <= e.last && dot < kDotsPerLine; dot += e.step)
          work[kind][dot] |= bit(e.work);
  return work;
}();

// A restored dot may lie past the last one; such a dot does nothing until the line ends.
constexpr WorkSet work_at(LineKind kind, uint64_t dot) {
  return dot < kDotsPerLine ? kWork[unsigned(kind)][dot] : 0;
}
constexpr bool has(WorkSet set, Work w) {
  return (set & bit(w)) != 0;
}

// Per kind of line and work, the first dot that carries it, or kDotsPerLine for none.
inline constexpr auto kFirstDots = [] {
  std::array<std::array<uint16_t, unsigned(Work::kCount)>, kLineKinds> first{};
  for (unsigned kind = 0; kind < kLineKinds; ++kind) {
    for (unsigned w = 0; w < unsigned(Work::kCount); ++w) {
      first[kind][w] = uint16_t(kDotsPerLine);
      for (uint64_t dot = kDotsPerLine; dot-- > 0;)
        if (has(kWork[kind][dot], Work(w))) first[kind][w] = uint16_t(dot);
    }
  }
  return first;
}();

// The one dot of a kind of line that carries `w` (a single-dot entry), or kDotsPerLine for none.
constexpr uint64_t dot_of(LineKind kind, Work w) {
  return kFirstDots[unsigned(kind)][unsigned(w)];
}

inline constexpr uint64_t kVblankStartDot = dot_of(LineKind::Vblank, Work::StartVblank);
inline constexpr uint64_t kFlagsClearDot = dot_of(LineKind::Prerender, Work::ClearFlags);
inline constexpr uint64_t kSpriteDot = dot_of(LineKind::Visible, Work::Sprites);
inline constexpr uint64_t kFirstPixelDot = dot_of(LineKind::Visible, Work::Pixel);
static_assert(kVblankStartDot >= 1 && kVblankStartDot + 1 <= kLastDot,
              "a status read races the flag's rise on the dot before it and the one after");
static_assert(kFlagsClearDot >= 1 && kFlagsClearDot < kDotsPerLine);
static_assert(dot_of(LineKind::Prerender, Work::Sprites) == kSpriteDot);

// The work the spans do in their own way; the rest goes through the dispatch of one dot.
inline constexpr WorkSet kTileWork = bit(Work::Shift) | bit(Work::Pixel) | bit(Work::Fetch);
inline constexpr WorkSet kBoardNotes = bit(Work::NotifyFetchBg) | bit(Work::NotifyNewScanline);

// Tiles: eight dots of a fetch window (a run of dots that shift the queue) from its first dot on.
// Their fetch steps are on the tile's dots 0, 2, 4 and 6, as the tile runs take them. For each
// dot that shifts, the first dot of its window.
inline constexpr auto kWindowStart = [] {
  std::array<std::array<uint16_t, kDotsPerLine>, kLineKinds> start{};
  for (unsigned kind = 0; kind < kLineKinds; ++kind) {
    for (uint64_t dot = 0; dot < kDotsPerLine; ++dot) {
      const bool continues = dot > 0 && has(kWork[kind][dot - 1], Work::Shift);
      start[kind][dot] = continues ? start[kind][dot - 1] : uint16_t(dot);
    }
  }
  return start;
}();

constexpr bool starts_tile(LineKind kind, uint64_t dot) {
  if (dot >= kDotsPerLine || !has(kWork[unsigned(kind)][dot], Work::Shift)) return false;
  return (dot - kWindowStart[unsigned(kind)][dot]) % 8 == 0;
}

// The dot of the next tile start or of the end of the fetch window, from a window dot.
constexpr uint64_t next_tile_edge(LineKind kind, uint64_t dot) {
  uint64_t to = dot + 1;
  while (to < kDotsPerLine && has(kWork[unsigned(kind)][to], Work::Shift) && !starts_tile(kind, to))
    ++to;
  return to;
}

constexpr bool windows_are_whole_tiles() {
  for (unsigned kind = 0; kind < 2; ++kind) {
    for (uint64_t dot = 0; dot < kDotsPerLine; ++dot) {
      const WorkSet w = kWork[kind][dot];
      if (!has(w, Work::Shift)) {
        if (has(w, Work::Fetch) || has(w, Work::Pixel)) return false;
        continue;
      }
      const uint64_t at = (dot - kWindowStart[kind][dot]) % 8;
      if (has(w, Work::Fetch) != (at % 2 == 0)) return false;
      if (starts_tile(LineKind(kind), dot) && next_tile_edge(LineKind(kind), dot) != dot + 8)
        return false;
    }
  }
  return true;
}
static_assert(windows_are_whole_tiles(),
              "fetch windows are whole tiles of 8 dots with a fetch step on every other dot");

// How the inline dot path takes a dot of a rendered line.
enum class DotKind : uint8_t {
  Idle,        // no work
  Shift,       // only the queue shift and the pixel where the line has one
  ShiftFetch,  // the same and a fetch step
  Scheduled,   // anything else: the full dispatch
};

constexpr DotKind kind_of(LineKind kind, WorkSet w) {
  const WorkSet pixel = kind == LineKind::Visible ? bit(Work::Pixel) : 0;
  if (w == 0) return DotKind::Idle;
  if (w == (bit(Work::Shift) | pixel)) return DotKind::Shift;
  if (w == (bit(Work::Shift) | pixel | bit(Work::Fetch))) return DotKind::ShiftFetch;
  return DotKind::Scheduled;
}

inline constexpr std::array<std::array<DotKind, kDotsPerLine>, 2> kDotKinds = [] {
  std::array<std::array<DotKind, kDotsPerLine>, 2> kinds{};
  for (unsigned kind = 0; kind < 2; ++kind)
    for (uint64_t dot = 0; dot < kDotsPerLine; ++dot)
      kinds[kind][dot] = kind_of(LineKind(kind), kWork[kind][dot]);
  return kinds;
}();

constexpr DotKind dot_kind(bool visible_line, uint64_t dot) {
  return dot < kDotsPerLine ? kDotKinds[visible_line ? 0 : 1][dot] : DotKind::Idle;
}

// Per kind of line and dot, what the spans look up.
struct SpanTables {
  // Dots without work from each dot up to the next dot with work or the line's end.
  std::array<uint16_t, kDotsPerLine> idle_run{};
  // At a tile start: how many tiles from here carry only tile work, and how many carry nothing
  // else besides board notifications and the flag clearing (for a board that is told of
  // nothing: the tiles run straight through, the flags come down at the run's start).
  std::array<uint8_t, kDotsPerLine> plain_tiles{};
  std::array<uint8_t, kDotsPerLine> quiet_tiles{};
  // A fetch-window dot that one fetch-window step can take for a board told of nothing.
  std::array<bool, kDotsPerLine> window_dot{};
  // From a window dot: dots to the next tile start or the window's end, and dots since the
  // tile's start.
  std::array<uint8_t, kDotsPerLine> to_tile_edge{};
  std::array<uint8_t, kDotsPerLine> into_tile{};
  // For each dot 0-341: how many tiles start on the dots before it.
  std::array<uint8_t, kDotsPerLine + 1> tiles_before{};
};

constexpr WorkSet tile_extra(LineKind kind, uint64_t start) {
  WorkSet extra = 0;
  for (uint64_t dot = start; dot < start + 8; ++dot)
    extra |= kWork[unsigned(kind)][dot] & ~kTileWork;
  return extra;
}

constexpr SpanTables span_tables(LineKind kind) {
  SpanTables t{};
  const LineWork& w = kWork[unsigned(kind)];
  // The vertical-blank note goes to a board on every dot; the span ticks those dots itself.
  uint16_t run = 0;
  for (uint64_t dot = kDotsPerLine; dot-- > 0;) {
    run = (w[dot] & ~bit(Work::NotifyVblank)) != 0 ? 0 : uint16_t(run + 1);
    t.idle_run[dot] = run;
  }
  const WorkSet quiet_extra = kBoardNotes | bit(Work::ClearFlags);
  for (uint64_t dot = kDotsPerLine; dot-- > 0;) {
    if (!starts_tile(kind, dot)) continue;
    const uint64_t next = dot + 8;
    const bool next_tile = next < kDotsPerLine && starts_tile(kind, next);
    const WorkSet extra = tile_extra(kind, dot);
    const bool same_pixels = !next_tile || has(w[dot], Work::Pixel) == has(w[next], Work::Pixel);
    t.plain_tiles[dot] =
        extra != 0 ? 0 : uint8_t(1 + (next_tile && same_pixels ? t.plain_tiles[next] : 0));
    t.quiet_tiles[dot] = (extra & ~quiet_extra) != 0
                             ? 0
                             : uint8_t(1 + (next_tile && same_pixels ? t.quiet_tiles[next] : 0));
  }
  for (uint64_t dot = 0; dot < kDotsPerLine; ++dot) {
    t.window_dot[dot] = has(w[dot], Work::Shift) && (w[dot] & ~(kTileWork | kBoardNotes)) == 0;
    if (!has(w[dot], Work::Shift)) continue;
    t.to_tile_edge[dot] = uint8_t(next_tile_edge(kind, dot) - dot);
    t.into_tile[dot] = uint8_t((dot - kWindowStart[unsigned(kind)][dot]) % 8);
  }
  for (uint64_t dot = 1; dot <= kDotsPerLine; ++dot)
    t.tiles_before[dot] = uint8_t(t.tiles_before[dot - 1] + (starts_tile(kind, dot - 1) ? 1 : 0));
  return t;
}

inline constexpr std::array<SpanTables, kLineKinds> kSpans = {span_tables(LineKind::Visible),
                                                              span_tables(LineKind::Prerender),
                                                              span_tables(LineKind::Vblank)};

// A whole visible line with rendering on, for a board told of nothing, in its fixed order: runs
// of tiles, the row copy and the sprite dot; nothing else of the line has work then.
struct LitStep {
  enum class Kind : uint8_t { Tiles, RowCopy, Sprites } kind;
  uint16_t dot;
  uint8_t tiles;  // Tiles: how many
  bool draws;     // Tiles: whether they show pixels
};
struct LitLine {
  std::array<LitStep, 8> steps{};
  unsigned count = 0;
  bool runs = true;  // false when the line has work the steps cannot take
};
inline constexpr LitLine kLitLine = [] {
  LitLine line{};
  const LineWork& w = kWork[unsigned(LineKind::Visible)];
  const SpanTables& t = kSpans[unsigned(LineKind::Visible)];
  for (uint64_t dot = 0; dot < kDotsPerLine && line.runs;) {
    if (line.count == line.steps.size()) {
      line.runs = false;
    } else if (t.quiet_tiles[dot] != 0 &&
               (tile_extra(LineKind::Visible, dot) & bit(Work::ClearFlags)) == 0) {
      const uint8_t tiles = t.quiet_tiles[dot];
      line.steps[line.count++] = {LitStep::Kind::Tiles, uint16_t(dot), tiles,
                                  has(w[dot], Work::Pixel)};
      dot += 8u * tiles;
    } else if (w[dot] == bit(Work::RowCopy)) {
      line.steps[line.count++] = {LitStep::Kind::RowCopy, uint16_t(dot), 0, false};
      ++dot;
    } else if (w[dot] == bit(Work::Sprites)) {
      line.steps[line.count++] = {LitStep::Kind::Sprites, uint16_t(dot), 0, false};
      ++dot;
    } else if ((w[dot] & ~kBoardNotes) == 0) {
      ++dot;
    } else {
      line.runs = false;
    }
  }
  return line;
}();

// The stretches of dots of a kind of line on which one of `works` happens, in order (the
// board's calls, for the PPU's next event).
struct DotRanges {
  struct Range {
    uint16_t first, last;
  };
  std::array<Range, 8> ranges{};
  unsigned count = 0;
  bool complete = true;  // false when there were more stretches than room
};
constexpr DotRanges dots_with(LineKind kind, WorkSet works) {
  DotRanges list{};
  for (uint64_t dot = 0; dot < kDotsPerLine; ++dot) {
    if ((kWork[unsigned(kind)][dot] & works) == 0) continue;
    if (list.count != 0 && list.ranges[list.count - 1].last + 1u == dot) {
      list.ranges[list.count - 1].last = uint16_t(dot);
    } else if (list.count < list.ranges.size()) {
      list.ranges[list.count++] = {uint16_t(dot), uint16_t(dot)};
    } else {
      list.complete = false;
    }
  }
  return list;
}

// The board calls of every kind of line.
using BoardCallDots = std::array<DotRanges, kLineKinds>;
constexpr BoardCallDots board_call_dots(WorkSet calls) {
  BoardCallDots dots{};
  for (unsigned kind = 0; kind < kLineKinds; ++kind) dots[kind] = dots_with(LineKind(kind), calls);
  return dots;
}
// Every work that calls the board.
inline constexpr WorkSet kBoardCalls = kBoardNotes | bit(Work::NotifyVblank) | bit(Work::Sprites);

}  // namespace line_schedule
