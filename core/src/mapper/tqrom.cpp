/*
 * Routes PPU addresses to nametable RAM, CHR-RAM or CHR-ROM, testing the raw bank value for bit 6.
 */
#include "mapper/tqrom.h"

PpuTarget TQROM::map_ppu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x2000) return PpuTarget::ciram(cfg.ciram.translate(addr));
  const uint8_t value = chr_page_value(chr_regs, mmc3.chr_mode, addr >> 10);
  if (value & 0x40) return PpuTarget::board(uint64_t(value & 7) << 10 | (addr & 0x3FF));
  return PpuTarget::chr(cfg.chr.translate(addr));
}
