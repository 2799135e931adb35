/*
 * Keeps value bits 0-1 and moves only CHR page 1, so page 0 stays as created.
 */
#include "mapper/cprom.h"

CPROM::CPROM(const CartHeader&, MemConfig& cfg) {
  cfg.chr = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
}

void CPROM::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.chr.set_page(1, value & 0x03);
}
