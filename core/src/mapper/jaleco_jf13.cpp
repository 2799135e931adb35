/*
 * Creates the single PRG and CHR windows that set_banks switches.
 */
#include "mapper/jaleco_jf13.h"

JalecoJF13::JalecoJF13(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
}
