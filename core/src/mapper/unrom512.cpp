#include "mapper/unrom512.h"

UNROM512::UNROM512(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
}

void UNROM512::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.prg.set_page(0, value & 0x1F);
  cfg.chr.set_page(0, (value >> 5) & 0x03);
  // Only boards built for one-screen switching wire bit 7 to the nametables; their headers say
  // so with the four-screen flag, which leaves four nametable banks in the window. The others
  // keep the soldered horizontal or vertical arrangement.
  if (cfg.ciram.banks_count == 4)
    cfg.ciram.set_mirroring((value & 0x80) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
}
