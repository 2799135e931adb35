/*
 * Sends pattern and nametable fetches alike into CHR memory, through two separate windows, cfg.chr
 * and cfg.ciram, and moves both windows and PRG from one register. That register is reached by two
 * paths because map_cpu_addr sends $7000-$7FFF to PRG, which leads to write, and $5000-$5FFF
 * nowhere, which leads to cpu_write.
 */
#include "mapper/gtrom.h"

namespace {

// A value of $35 selects PRG bank 5, CHR bank 1 and nametable bank 3.
void set_register(MemConfig& cfg, uint8_t value) {
  cfg.prg.set_page(0, value & 0x0F);
  cfg.chr.set_page(0, (value >> 4) & 1);
  cfg.ciram.set_page(0, (value & 0x20) ? 3 : 2);
}

}  // namespace

GTROM::GTROM(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
  // The nametable window becomes one 8 KB page over CHR memory.
  cfg.ciram = Banking::create(1, cfg.chr.data_size, 0x2000, 0x2000);
}

CpuTarget GTROM::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr >= 0x6000) return CpuTarget::prg(addr);
  return CpuTarget::none();
}

PpuTarget GTROM::map_ppu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr < 0x2000) return PpuTarget::chr(cfg.chr.translate(addr));
  return PpuTarget::chr(cfg.ciram.translate(addr));
}

void GTROM::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0x7000 && addr <= 0x7FFF) set_register(cfg, value);
}

void GTROM::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0x5000 && addr <= 0x5FFF) set_register(cfg, value);
}
