/*
 * Passes the whole written byte, unmasked, to the single CHR window as its bank.
 */
#include "mapper/cnrom.h"

CNROM::CNROM(const CartHeader&, MemConfig& cfg) {
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
}

void CNROM::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.chr.set_page(0, value);
}
