/*
 * Takes bank writes in cpu_write, since the default map sends $5000-$5FFF nowhere; $5FFA moves
 * page 2, at $A000.
 */
#include "mapper/ines_mapper031.h"

INesMapper031::INesMapper031(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(8, cfg.prg.data_size, 0x1000, 0x8000);
  cfg.prg.set_page(7, cfg.prg.banks_count - 1);
}

void INesMapper031::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0x5000 && addr <= 0x5FFF) cfg.prg.set_page(addr & 7, value);
}
