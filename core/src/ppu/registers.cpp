#include "ppu/ppu.h"
#include "ppu/vram_address.h"

uint8_t Ppu::read_register(uint16_t addr) {
  if (hardware_) [[unlikely]]
    return read_register_hardware(addr);
  switch (addr & 0x2007) {
    case 0x2002: return read_status();
    case 0x2004: return oam[oam_addr];
    case 0x2007: return read_data();
    default: return 0;  // write-only registers; there is no open-bus value
  }
}

void Ppu::write_register(uint16_t addr, uint8_t value) {
  ++register_writes_;
  if (hardware_) [[unlikely]] {
    write_register_hardware(addr, value);
    return;
  }
  store_register(addr, value);
}

void Ppu::store_register(uint16_t addr, uint8_t value) {
  switch (addr & 0x2007) {
    case 0x2000: write_ctrl(value, (stat & kStatVblank) != 0); break;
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

// The register port as the chip has it: every access drives the I/O latch, and what a register
// does not drive itself comes from the latch.
uint8_t Ppu::read_register_hardware(uint16_t addr) {
  switch (addr & 0x2007) {
    case 0x2002:
      // Only the three flags are driven; bits 0-4 are whatever the latch still holds.
      drive_io_latch(0xE0, read_status());
      return io_latch;
    case 0x2004: drive_io_latch(0xFF, oam[oam_addr]); return io_latch;
    case 0x2007: {
      const uint16_t addr_read = v;
      if (addr_read < 0x3F00 || addr_read >= 0x4000) {
        drive_io_latch(0xFF, read_data());
        return io_latch;
      }
      // Palette RAM is 6 bits wide and answers at once (greyscale keeps only the brightness
      // bits); the buffer meanwhile takes the nametable byte the palette sits over ($2Fxx).
      uint8_t color = palettes[vram_address::palette_index(addr_read)];
      if ((mask & kMaskGreyscale) != 0) color &= 0x30;
      drive_io_latch(0x3F, color);
      data_buf = read_memory(uint16_t(addr_read - 0x1000));
      advance_after_data_access();
      return io_latch;
    }
    default: return io_latch;  // write-only registers
  }
}

void Ppu::write_register_hardware(uint16_t addr, uint8_t value) {
  drive_io_latch(0xFF, value);
  switch (addr & 0x2007) {
    case 0x2000: {
      using line_schedule::kVblankStartDot;
      const bool nmi_was_on = (ctrl & 0x80) != 0;
      // On the pre-render line's first two dots the flag is on its way down: enabling NMI there
      // no longer sees it.
      const bool flag_falling = scanline == last_scanline && cycle <= line_schedule::kFlagsClearDot;
      write_ctrl(value, (stat & kStatVblank) != 0 && !flag_falling);
      // Turning NMI off within a dot of the flag's rise takes back the NMI that rise raised.
      if (nmi_was_on && (value & 0x80) == 0 && scanline == kVblankLine && cycle > kVblankStartDot &&
          cycle <= kVblankStartDot + 2)
        nmi_tmp.clear();
      return;
    }
    case 0x2004:
      // Bits 2-4 of a sprite's attribute byte do not exist in OAM: they read back as 0.
      if ((oam_addr & 3) == 2) value &= 0xE3;
      break;
    default: break;
  }
  store_register(addr, value);
}

void Ppu::drive_io_latch(uint8_t driven, uint8_t value) {
  io_latch = uint8_t((io_latch & ~driven) | (value & driven));
  const uint8_t refreshed = value & driven;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if ((refreshed >> bit) & 1) io_latch_age[bit] = 0;
  }
}

// Once a frame, at the start of vertical blank: a bit not driven to 1 for about 600 ms (36
// frames at 60 Hz, 30 at 50 Hz) has leaked away.
void Ppu::decay_io_latch() {
  const uint8_t frames = pal_timing_ ? 30 : 36;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (((io_latch >> bit) & 1) == 0) continue;
    if (io_latch_age[bit] < frames) ++io_latch_age[bit];
    if (io_latch_age[bit] >= frames) io_latch &= uint8_t(~(1u << bit));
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

void Ppu::write_ctrl(uint8_t value, bool vblank_seen) {
  const bool nmi_was_off = (ctrl & 0x80) == 0;
  ctrl = value;
  t = uint16_t((t & ~0x0C00) | ((value & 0x03) << 10));
  // Enabling NMI while the vertical-blank flag is up fires at once.
  if ((value & 0x80) != 0 && nmi_was_off && vblank_seen) nmi_tmp.set();
  board().notify_ppuctrl(value);
  // A board that names its pages may show others now (8x16 sprites).
  if (hooks_.fetch_pages) fetch_pages_.mark_stale();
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
