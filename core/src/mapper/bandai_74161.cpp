/*
 * Each write remaps the low PRG page and the CHR page, while the upper PRG page stays as
 * constructed.
 */
#include "mapper/bandai_74161.h"

Bandai74161::Bandai74161(const CartHeader& header, MemConfig& cfg)
    : one_screen_select(header.mapper == 152) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
}

void Bandai74161::write(MemConfig& cfg, uint16_t, uint8_t value) {
  // Comes before the test below so that this same write already selects screen B.
  if (value & 0x80) one_screen_select = true;
  cfg.prg.set_page(0, (value >> 4) & 0x07);
  cfg.chr.set_page(0, value & 0x0F);
  if (one_screen_select) {
    cfg.ciram.set_mirroring((value & 0x80) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
  }
}
