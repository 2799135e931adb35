/*
 * Settles the wiring once in the constructor, then uses it to shape the CHR window and to decode
 * writes. NINA-001 register writes arrive through notify_sram_write, BNROM ones from PRG-ROM
 * space.
 */
#include "mapper/ines_mapper034.h"

INesMapper034::INesMapper034(const CartHeader& header, MemConfig& cfg) {
  // Old headers leave the submapper at 0: only NINA-001 carries more than 8 KB of CHR.
  if (header.submapper != 0) {
    submapper = header.submapper;
  } else {
    // The resolved number is stored and saved, so a restored state needs no header to know its
    // wiring.
    submapper = uint8_t(cfg.chr.data_size > 0x2000 ? Wiring::Nina001 : Wiring::Bnrom);
  }
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
  // Submapper 5, for example, gives Wiring::None and so takes the two-page branch.
  if (wiring() == Wiring::Bnrom) {
    cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
  } else {
    cfg.chr = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
  }
}

void INesMapper034::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (wiring()) {
    case Wiring::Bnrom:
      if (addr >= 0x8000) cfg.prg.set_page(0, value & 0x03);
      break;
    case Wiring::Nina001:
      if (addr == 0x7FFD) cfg.prg.set_page(0, value & 0x03);
      if (addr == 0x7FFE) cfg.chr.set_page(0, value & 0x0F);
      if (addr == 0x7FFF) cfg.chr.set_page(1, value & 0x0F);
      break;
    case Wiring::None: break;
  }
}
