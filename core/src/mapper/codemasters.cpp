/*
 * Pins the upper PRG page at construction; later writes change only the lower page or the
 * mirroring.
 */
#include "mapper/codemasters.h"

Codemasters::Codemasters(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
}

void Codemasters::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // $8000-$8FFF and $A000-$BFFF fall through both tests and change nothing.
  if (addr >= 0xC000) {
    cfg.prg.set_page(0, value & 0x0F);
  } else if (addr >= 0x9000 && addr <= 0x9FFF) {
    cfg.ciram.set_mirroring((value & 0x10) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
  }
}
