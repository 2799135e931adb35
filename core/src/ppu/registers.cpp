#include "ppu/ppu.h"
#include "ppu/vram_address.h"

uint8_t Ppu::read_register(uint16_t addr) {
  switch (addr & 0x2007) {
    case 0x2002: return read_status();
    case 0x2004: return oam[oam_addr];
    case 0x2007: return read_data();
    default: return 0;  // write-only registers; there is no open-bus value
  }
}

void Ppu::write_register(uint16_t addr, uint8_t value) {
  ++register_writes_;
  switch (addr & 0x2007) {
    case 0x2000: write_ctrl(value); break;
    case 0x2001:
      // The mask takes effect after a delay; a second write restarts it.
      mask_tmp = value;
      mask_write_delay = 3;
      break;
    case 0x2003: oam_addr = value; break;
    case 0x2004: oam[oam_addr++] = value; break;
    case 0x2005: write_scroll(value); break;
    case 0x2006: write_address(value); break;
    case 0x2007: write_data(value); break;
    default: break;
  }
}

uint8_t Ppu::read_status() {
  // A read next to the start of vertical blank races the flag: one dot early it is never seen
  // this frame, on the dot itself or one after it is seen once; in all three cases no NMI comes.
  // On the dot itself (still to come) the read consumes the flag that dot would raise, so
  // the flag stays down and a later NMI enable does not fire at once.
  using line_schedule::kVblankStartDot;
  if (scanline == kVblankLine && cycle + 1 >= kVblankStartDot && cycle <= kVblankStartDot + 1) {
    if (cycle <= kVblankStartDot) vblank_suppress = true;
    if (cycle < kVblankStartDot) {
      stat &= uint8_t(~kStatVblank);
    } else {
      stat |= kStatVblank;
    }
    nmi_suppress = true;
    nmi_tmp.clear();
    nmi_requested.clear();
  } else if (scanline == last_scanline && cycle == line_schedule::kFlagsClearDot) {
    // Likewise at the end of vertical blank: the read already sees the clearing of its dot.
    stat = 0;
  }
  const uint8_t result = stat;
  stat &= uint8_t(~kStatVblank);
  w = WriteLatch::FirstWrite;
  return result;
}

uint8_t Ppu::read_data() {
  const uint16_t addr = v;
  uint8_t result = 0;
  if (addr < 0x3F00) {
    result = data_buf;
    data_buf = read_memory(addr);
  } else if (addr < 0x4000) {
    // Palette reads skip the buffer.
    result = read_memory(addr);
    data_buf = result;
  } else {
    data_buf = 0;
  }
  advance_after_data_access();
  return result;
}

void Ppu::write_ctrl(uint8_t value) {
  const bool nmi_was_off = (ctrl & 0x80) == 0;
  ctrl = value;
  t = uint16_t((t & ~0x0C00) | ((value & 0x03) << 10));
  // Enabling NMI while the vertical-blank flag is up fires at once.
  if ((value & 0x80) != 0 && nmi_was_off && (stat & kStatVblank) != 0) nmi_tmp.set();
  board().notify_ppuctrl(value);
}

void Ppu::write_scroll(uint8_t value) {
  if (w == WriteLatch::FirstWrite) {
    t = uint16_t((t & ~0x001F) | (value >> 3));
    x = value & 0x07;
    w = WriteLatch::SecondWrite;
  } else {
    t = uint16_t((t & 0x8C1F) | ((value & 0xF8) << 2) | ((value & 0x07) << 12));
    w = WriteLatch::FirstWrite;
  }
}

void Ppu::write_address(uint8_t value) {
  if (w == WriteLatch::FirstWrite) {
    t = uint16_t((t & 0x00FF) | ((value & 0x3F) << 8));
    w = WriteLatch::SecondWrite;
  } else {
    t = uint16_t((t & 0xFF00) | value);
    v = t;
    w = WriteLatch::FirstWrite;
  }
}

void Ppu::write_data(uint8_t value) {
  write_memory(v, value);
  advance_after_data_access();
}

void Ppu::advance_after_data_access() {
  // During rendering the data port drags the scroll counters along: a coarse X and a Y step on
  // top of the ordinary increment.
  if (rendering_enabled() && (scanline < kVisibleLines || scanline == last_scanline)) {
    v = vram_address::increment_y(vram_address::increment_coarse_x(v));
  }
  v = uint16_t(v + ((ctrl & 0x04) != 0 ? 32 : 1));
}
