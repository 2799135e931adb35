/*
 * Splits CHR into two pages that one register write moves together.
 */
#include "mapper/sunsoft1.h"

Sunsoft1::Sunsoft1(const CartHeader&, MemConfig& cfg) {
  cfg.chr = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
  cfg.chr.set_page(1, 4);
}

void Sunsoft1::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0x6000) return;
  cfg.chr.set_page(0, value & 0x07);
  // $35 selects bank 5 below and 4 | 3 = 7 here.
  cfg.chr.set_page(1, 4 | ((value >> 4) & 0x03));
}
