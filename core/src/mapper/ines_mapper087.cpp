#include "mapper/ines_mapper087.h"

#include "mapper/nrom.h"

INesMapper087::INesMapper087(const CartHeader&, MemConfig& cfg) {
  set_nrom_prg(cfg);
}

// No PRG-RAM: $6000-$7FFF reaches the board's own read and write.
CpuTarget INesMapper087::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  return CpuTarget::none();
}

void INesMapper087::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0x6000) return;
  cfg.chr.set_page(0, ((value >> 1) & 1) | ((value & 1) << 1));
}
