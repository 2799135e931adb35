#include "ppu/ppu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cart/cart.h"
#include "ppu/vram_address.h"

namespace {

[[noreturn]] void cart_link_missing() {
  std::fputs("cart pointer should always be valid\n", stderr);
  std::abort();
}

// Where a board's fetch pages come from. A board that names its pages gets them only while it is
// not clocked on a dot of the line as well: its notifications then wait until a span's end.
FetchSource fetch_source_of(const PpuHooks& hooks) {
  if (hooks.fetch_pages && !hooks.scanline_clock) return FetchSource::BoardPages;
  if (!hooks.maps_ppu_addr) return FetchSource::Windows;
  if (hooks.mapping_follows_cpu_writes) return FetchSource::BoardMapping;
  return FetchSource::None;
}

}  // namespace

Ppu::Ppu() = default;

Ppu::Ppu(Cart* cart) {
  attach(cart);
  last_scanline = line_schedule::prerender_line(pal_timing_);
  // The first frame starts on the pre-render line.
  scanline = last_scanline;
}

void Ppu::attach(Cart* linked) {
  if (linked == nullptr) cart_link_missing();
  cart = linked;
  pal_timing_ = linked->header.timing == CartTiming::PAL;
  chr_writable_ = linked->header.uses_chr_ram;
  hooks_ = linked->mapper ? board_hooks(*linked->mapper).ppu : PpuHooks{};
  fetch_source_ = fetch_source_of(hooks_);
  using line_schedule::bit;
  using line_schedule::Work;
  const line_schedule::WorkSet calls =
      (hooks_.ppu_state ? bit(Work::NotifyFetchBg) | bit(Work::Sprites) | bit(Work::NotifyVblank)
                        : 0) |
      (hooks_.new_scanline ? bit(Work::NotifyNewScanline) : 0) |
      (hooks_.scanline_clock ? bit(Work::Sprites) : 0);
  board_call_dots_ = line_schedule::board_call_dots(calls);
  board_calls_ = false;
  for (const line_schedule::DotRanges& dots : board_call_dots_)
    board_calls_ = board_calls_ || dots.count != 0;
  scanline_clocks_only_ = hooks_.scanline_clock && !hooks_.ppu_state && !hooks_.new_scanline;
  // A loaded state brings its own memories, windows and sprite line.
  fetch_pages_.mark_stale();
  sprite_columns_.fill(~uint64_t{0});
  sprite0_stored_ = true;
  ++register_writes_;
}

void Ppu::reset() {
  ++register_writes_;
  mask = 0;
  frame_.set_emphasis(0);
  w = WriteLatch::FirstWrite;
  in_odd_frame = false;
  t &= 0x8C00;
  x = 0;
  ctrl = 0;
  data_buf = 0;
  cycle = 0;
  scanline = last_scanline;
}

Cart& Ppu::linked_cart() {
  if (cart == nullptr) [[unlikely]]
    cart_link_missing();
  return *cart;
}

Mapper& Ppu::board() {
  return *linked_cart().mapper;
}

namespace {

using line_schedule::kDotsPerLine;

}  // namespace

// Dots from here until (line, dot) has been processed, wrapping into the next frame. The
// odd-frame skip of the pre-render line's last dot is taken to happen when it lies between: an
// early answer only costs one more look.
inline uint64_t Ppu::dots_until(uint64_t line, uint64_t dot) const {
  const uint64_t here = scanline * kDotsPerLine + cycle;
  const uint64_t frame = (last_scanline + 1) * kDotsPerLine;
  const uint64_t skipped = last_scanline * kDotsPerLine + kLastDot;
  const uint64_t there = line * kDotsPerLine + dot;
  const bool wraps = there < here;
  uint64_t d = wraps ? frame - here + there + 1 : there - here + 1;
  const bool skip_between =
      wraps ? (skipped >= here || skipped < there) : (skipped >= here && skipped < there);
  if (skip_between && d > 1) --d;
  return d;
}

// The lines with a board call on `dot` (the same dot on both) in a frame's order: the picture
// lines (0-239), then the pre-render line. A call `ahead` of the next lies this frame or the
// next; where the next frame's call has the same line as one still to come this frame, the
// earlier one is answered.
uint64_t Ppu::dots_until_line_call(uint64_t ahead, uint64_t dot) const {
  uint64_t next = 0;  // the next clock's place in that order, counted from this frame's first
  if (scanline < kVisibleLines) {
    next = cycle <= dot ? scanline : scanline + 1;
  } else {
    next = scanline < last_scanline || cycle <= dot ? kVisibleLines : kClockedLines;
  }
  const uint64_t place = (next + ahead) % kClockedLines;
  return dots_until(place < kVisibleLines ? place : last_scanline, dot);
}

uint64_t Ppu::dots_until_event() const {
  using line_schedule::LineKind;
  if (cycle > kLastDot || scanline > last_scanline) return 1;
  auto until = [this](uint64_t line, uint64_t dot) { return dots_until(line, dot); };
  uint64_t best = until(kVblankLine, line_schedule::kVblankStartDot);
  if (scanline_clocks_only_) {
    const uint64_t steady = cart->mapper->scanline_clocks_until_irq();
    return steady < kClockedLines
               ? std::min(best, dots_until_line_call(steady, line_schedule::kSpriteDot))
               : best;
  }
  if (!board_calls_) return best;
  if (hooks_.note_events) {
    best = dots_until_note_event(best);
    if (!hooks_.scanline_clock) return best;
  }
  // The board's calls: the next one on this line, and the first one of the next line of each
  // kind (an early answer for a list that did not hold them all).
  auto consider = [&](uint64_t line, LineKind kind, uint64_t from) {
    const line_schedule::DotRanges& calls = board_call_dots_[unsigned(kind)];
    if (!calls.complete) best = 1;
    for (unsigned i = 0; i < calls.count; ++i) {
      if (calls.ranges[i].last < from) continue;
      const uint64_t d = until(line, calls.ranges[i].first > from ? calls.ranges[i].first : from);
      if (d < best) best = d;
      return;
    }
  };
  const bool visible = scanline < kVisibleLines;
  if (visible || scanline == last_scanline || scanline == kVblankLine) {
    const LineKind kind = visible                   ? LineKind::Visible
                          : scanline == kVblankLine ? LineKind::Vblank
                                                    : LineKind::Prerender;
    consider(scanline, kind, cycle);
  }
  const uint64_t next_visible = scanline < kVisibleLines - 1 ? scanline + 1 : 0;
  consider(next_visible, LineKind::Visible, 0);
  consider(last_scanline, LineKind::Prerender, 0);
  consider(kVblankLine, LineKind::Vblank, 0);
  return best;
}

// For a board that says which of its notifications may move its IRQ line: the first of those
// ahead, or a mask write about to land (the board is told of it), if sooner than `best`.
uint64_t Ppu::dots_until_note_event(uint64_t best) const {
  using line_schedule::LineKind;
  constexpr uint64_t kLineNoteDot =
      line_schedule::dot_of(LineKind::Visible, line_schedule::Work::NotifyNewScanline);
  static_assert(kLineNoteDot ==
                line_schedule::dot_of(LineKind::Prerender, line_schedule::Work::NotifyNewScanline));
  const PpuNoteEvents events = cart->mapper->ppu_note_events();
  // A mask about to land tells the board too.
  if (mask_write_delay != 0 && mask_write_delay < best) best = mask_write_delay;
  if (events.vblank_note) {
    // The line of vertical blank tells the board on every dot.
    const uint64_t d = scanline == kVblankLine ? 1 : dots_until(kVblankLine, 0);
    if (d < best) best = d;
  }
  if (events.steady_scanline_notes < kClockedLines) {
    best = std::min(best, dots_until_line_call(events.steady_scanline_notes, kLineNoteDot));
  }
  return best;
}

void Ppu::apply_delayed_mask() {
  if (--mask_write_delay != 0) return;
  mask = mask_tmp;
  frame_.set_emphasis(mask >> 5);
  board().notify_ppumask(mask);
  // A board that names its pages may show others now.
  if (hooks_.fetch_pages) fetch_pages_.mark_stale();
}

void Ppu::end_line() {
  cycle = 0;
  if (++scanline <= last_scanline) return;
  scanline = 0;
  in_odd_frame = !in_odd_frame;
  vblank_suppress = false;
  nmi_suppress = false;
}

uint8_t Ppu::read_board_mapped(uint16_t addr) {
  Mapper& mapper = board();
  const PpuTarget target = mapper.map_ppu_addr(cart->cfg, addr);
  after_mapping_call(addr);
  switch (target.kind) {
    case PpuTarget::Kind::Chr: return read_wrapped(cart->chr, target.offset);
    case PpuTarget::Kind::CiRam: return read_wrapped(cart->ciram, target.offset);
    case PpuTarget::Kind::Board: return mapper.ppu_read(target.offset);
    case PpuTarget::Kind::Value: return target.value;
  }
  return 0;
}

void Ppu::write_board(uint16_t addr, uint8_t value) {
  if (!hooks_.maps_ppu_addr) {
    if (addr >= 0x2000) {
      write_wrapped(cart->ciram, cart->cfg.ciram.translate(addr), value);
    } else if (chr_writable_) {  // CHR ROM ignores writes
      write_wrapped(cart->chr, cart->cfg.chr.translate(addr), value);
    }
    return;
  }
  Mapper& mapper = board();
  const PpuTarget target = mapper.map_ppu_addr(cart->cfg, addr);
  after_mapping_call(addr);
  switch (target.kind) {
    case PpuTarget::Kind::Chr:
      // CHR ROM ignores writes.
      if (chr_writable_) write_wrapped(cart->chr, target.offset, value);
      break;
    case PpuTarget::Kind::CiRam: write_wrapped(cart->ciram, target.offset, value); break;
    case PpuTarget::Kind::Board: mapper.ppu_write(target.offset, value); break;
    case PpuTarget::Kind::Value: break;
  }
}

void Ppu::write_memory(uint16_t addr, uint8_t value) {
  if (addr < 0x3000) {
    write_board(addr, value);
  } else if (addr >= 0x3F00 && addr < 0x4000) {
    palettes[vram_address::palette_index(addr)] = value & 0x3F;  // palette RAM is 6 bits wide
  }
}
