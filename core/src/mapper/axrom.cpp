/*
 * Any register write updates PRG bank and nametable together, whatever its address.
 */
#include "mapper/axrom.h"

AxROM::AxROM(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
}

void AxROM::write(MemConfig& cfg, uint16_t, uint8_t value) {
  // 0x13 gives bank 3 and one-screen B.
  cfg.prg.set_page(0, value & 0x07);
  cfg.ciram.set_mirroring((value & 0x10) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
}
