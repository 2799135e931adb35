/*
 * Gives PRG and CHR one window each and moves both on every write: $21 selects PRG bank 2 and CHR
 * bank 1.
 */
#include "mapper/gxrom.h"

GxROM::GxROM(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
}

void GxROM::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.prg.set_page(0, (value >> 4) & 0x03);
  cfg.chr.set_page(0, value & 0x03);
}
