#include "ppu/ppu.h"

#include <cstdio>
#include <cstdlib>

#include "cart/cart.h"
#include "ppu/vram_address.h"

namespace {

[[noreturn]] void cart_link_missing() {
  std::fputs("cart pointer should always be valid\n", stderr);
  std::abort();
}

}  // namespace

Ppu::Ppu() = default;

Ppu::Ppu(Cart* cart) {
  attach(cart);
  last_scanline = pal_timing_ ? 311 : 261;
  // The first frame starts on the pre-render line.
  scanline = last_scanline;
}

void Ppu::attach(Cart* linked) {
  if (linked == nullptr) cart_link_missing();
  cart = linked;
  pal_timing_ = linked->header.timing == CartTiming::PAL;
  chr_writable_ = linked->header.uses_chr_ram;
  hooks_ = linked->mapper ? board_hooks(*linked->mapper).ppu : PpuHooks{};
  // A loaded state brings its own memories, windows and sprite line.
  fetch_pages_.mark_stale();
  sprite_columns_.fill(~uint64_t{0});
}

void Ppu::reset() {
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

constexpr uint64_t kDotsPerLine = 341;

}  // namespace

uint64_t Ppu::dots_until_event() const {
  if (cycle > kLastDot || scanline > last_scanline) return 1;
  const uint64_t here = scanline * kDotsPerLine + cycle;
  const uint64_t frame = (last_scanline + 1) * kDotsPerLine;
  // Dots from here until (line, dot) has been processed, wrapping into the next frame. The
  // odd-frame skip of the pre-render line's last dot is taken to happen when it lies between:
  // an early answer only costs one more look.
  const uint64_t skipped = last_scanline * kDotsPerLine + kLastDot;
  auto until = [&](uint64_t line, uint64_t dot) {
    const uint64_t there = line * kDotsPerLine + dot;
    const bool wraps = there < here;
    uint64_t d = wraps ? frame - here + there + 1 : there - here + 1;
    const bool skip_between =
        wraps ? (skipped >= here || skipped < there) : (skipped >= here && skipped < there);
    if (skip_between && d > 1) --d;
    return d;
  };
  uint64_t best = until(kVblankLine, 1);
  auto consider = [&](uint64_t line, uint64_t dot) {
    const uint64_t d = until(line, dot);
    if (d < best) best = d;
  };
  if (hooks_.ppu_state || hooks_.new_scanline || hooks_.scanline_clock) {
    // Board notifications come on dots 1, 3, 260 and 321 of rendered lines (and on every dot
    // of line 241 for the fetch phase).
    if (hooks_.ppu_state && scanline == kVblankLine) return 1;
    const bool rendered_line = scanline < kVisibleLines || scanline == last_scanline;
    const uint64_t next_rendered = scanline < kVisibleLines - 1 ? scanline + 1
                                   : scanline == last_scanline  ? 0
                                                                : last_scanline;
    // Only the dots of the calls the board has: the fetch phase on 1, 260 and 321, the new
    // line on 3, the scanline clock on 260.
    const bool wanted[4] = {hooks_.ppu_state, hooks_.new_scanline,
                            hooks_.ppu_state || hooks_.scanline_clock, hooks_.ppu_state};
    const uint64_t dots[4] = {1, 3, 260, 321};
    for (int i = 0; i < 4; ++i) {
      if (!wanted[i]) continue;
      if (rendered_line && dots[i] >= cycle) consider(scanline, dots[i]);
      consider(next_rendered, dots[i]);
    }
    if (hooks_.ppu_state) consider(kVblankLine, 0);
  }
  return best;
}

bool Ppu::status_read_may_run_ahead(uint64_t ahead) const {
  if (cycle > kLastDot || scanline >= last_scanline || ahead > kDotsPerLine) return false;
  const uint64_t here = scanline * kDotsPerLine + cycle;
  const uint64_t there = here + ahead;
  // Vertical blank after its first dots: nothing changes the flags until the pre-render line.
  const uint64_t blank_from = kVblankLine * kDotsPerLine + 3;
  const uint64_t blank_to = last_scanline * kDotsPerLine;  // exclusive
  if (here >= blank_from) return there < blank_to;
  // The picture lines and the line after them, up to the dot before vertical blank's race.
  if (there >= kVblankLine * kDotsPerLine) return false;
  if (!rendering_enabled() && mask_write_delay == 0) return true;
  if (mask_write_delay != 0) return false;
  // With rendering on, a sprite-0 hit can come on any dot of a picture line, and the overflow
  // flag on dot 260 of one.
  const bool hit_possible =
      (mask & kMaskRendering) == kMaskRendering && (stat & kStatSprite0Hit) == 0;
  if (hit_possible) return false;
  if ((stat & kStatOverflow) != 0) return true;
  for (uint64_t line = scanline; line * kDotsPerLine + 260 < there; ++line) {
    if (line * kDotsPerLine + 260 >= here && line < kVisibleLines) return false;
  }
  return true;
}

void Ppu::vblank_line_dot() {
  if (hooks_.ppu_state) board().notify_ppu_state(PpuState::Vblank);
  if (cycle != 1) return;
  frame_ready.set();
  if (vblank_suppress) {
    stat &= uint8_t(~kStatVblank);
  } else {
    stat |= kStatVblank;
  }
  if ((ctrl & 0x80) != 0 && !nmi_suppress) nmi_tmp.set();
}

void Ppu::prerender_line_dot(bool rendering) {
  switch (cycle) {
    case 1: clear_flags_at_end_of_vblank(); break;
    case 304:
      // Vertical scroll bits (coarse Y, vertical nametable, fine Y) come back from t.
      if (rendering) v = uint16_t((v & 0x841F) | (t & 0x7BE0));
      break;
    case 339:
      // Odd frames skip the last dot of the pre-render line, except on PAL consoles.
      if (!pal_timing_ && in_odd_frame && rendering) cycle = kLastDot;
      break;
    default: break;
  }
}

void Ppu::apply_delayed_mask() {
  if (--mask_write_delay != 0) return;
  mask = mask_tmp;
  frame_.set_emphasis(mask >> 5);
  board().notify_ppumask(mask);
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
