#include "mapper/mmc3_variants.h"

void MCACC::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // A reload request also clears the prescaler, so the very next falling edge clocks.
  if ((addr & 0xE001) == 0xC001) prescaler = 0;
  mmc3.write(cfg, addr, value);
}

// A12 falls whenever a fetch from the $1000 pattern table is followed by one below $1000 or from
// a nametable. Background pattern fetches from $1000 come between nametable and attribute
// fetches, so each of the line's 34 tiles gives one edge; sprite pattern fetches from $1000 follow
// a nametable fetch for each of the 8 sprites. 8x16 sprites pick their table by tile number; the
// unused slots fetch tile $FF from $1000, so 8 edges is what a line almost always gives.
uint64_t MCACC::falling_edges_per_line() const {
  const uint64_t background = bg_at_1000 ? 34 : 0;
  const uint64_t sprites = (sprites_8x16 || sprites_at_1000) ? 8 : 0;
  return background + sprites;
}

// The first edge of each group of eight clocks the counter.
void MCACC::clock_scanline() {
  for (uint64_t edge = falling_edges_per_line(); edge != 0; --edge) {
    if (prescaler == 0) mmc3.clock_counter(MMC3::IrqRule::ZeroAfterClock);
    prescaler = uint8_t((prescaler + 1) & 7);
  }
}

void MMC6::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (addr & 0xE001) {
    case 0x8000:
      ram_enabled = (value & 0x20) != 0;
      if (!ram_enabled) protect = 0;
      break;
    case 0xA001:
      if (ram_enabled) protect = value & 0xF0;
      break;
    default: break;
  }
  mmc3.write(cfg, addr, value);
}

bool MMC6::half_readable(uint16_t addr) const {
  return (protect & ((addr & 0x200) ? 0x80 : 0x20)) != 0;
}

CpuTarget MMC6::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  // $7000-$7FFF repeats the 1 KB every 1 KB. With neither half readable nothing answers; the
  // half that is not readable reads $00 (cpu_read).
  if (addr < 0x7000 || !ram_enabled || (protect & 0xA0) == 0 || !half_readable(addr)) {
    return CpuTarget::none();
  }
  // A write enable counts only together with its half's read enable.
  const bool writable = (protect & ((addr & 0x200) ? 0x40 : 0x10)) != 0;
  return CpuTarget::sram(true, addr & 0x3FF, writable);
}

uint8_t MMC6::cpu_read(uint16_t addr) {
  const bool other_half_readable = addr >= 0x7000 && ram_enabled && (protect & 0xA0) != 0;
  return other_half_readable ? 0x00 : 0xFF;
}
