/*
 * Fixes the PRG layout at construction and leaves cfg.chr and cfg.ciram as given.
 */
#include "mapper/nrom.h"

void set_nrom_prg(MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.data_size > 0x4000 ? 1 : 0);
}

NROM::NROM(const CartHeader&, MemConfig& cfg) {
  set_nrom_prg(cfg);
}
