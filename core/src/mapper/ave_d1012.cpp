/*
 * Both registers feed the PRG, CHR and mirroring choice together, so each path that changes one
 * ends in set_pages.
 */
#include "mapper/ave_d1012.h"

AveD1012::AveD1012(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
  set_pages(cfg);
}

void AveD1012::latch(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0xFF80 && addr <= 0xFF9F) {
    // Tests the old value, so the access that sets the lock still takes effect; bits 6-7 alone
    // leave it open.
    if ((reg0 & 0x3F) != 0) return;  // locked
    reg0 = value;
  } else if (addr >= 0xFFE8 && addr <= 0xFFF7) {
    reg1 = value;
  } else {
    return;
  }
  set_pages(cfg);
}

void AveD1012::reset(MemConfig& cfg) {
  reg0 = 0;
  reg1 = 0;
  set_pages(cfg);
}

void AveD1012::set_pages(MemConfig& cfg) const {
  const uint8_t outer = reg0 & 0x0F;
  if (reg0 & 0x40) {
    // With reg0 0x43 and reg1 0x51, PRG is 2 | 1 = 3 and CHR is 8 | 5 = 13.
    cfg.prg.set_page(0, (outer & 0x0E) | (reg1 & 1));
    cfg.chr.set_page(0, ((outer & 0x0E) << 2) | ((reg1 >> 4) & 7));
  } else {
    cfg.prg.set_page(0, outer);
    cfg.chr.set_page(0, (outer << 2) | ((reg1 >> 4) & 3));
  }
  cfg.ciram.set_mirroring((reg0 & 0x80) ? Mirroring::Horizontal : Mirroring::Vertical);
}
