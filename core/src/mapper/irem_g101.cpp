/*
 * Register writes go straight into the page tables, but PRG register 0 and the mode are also kept
 * as state, because the mode decides which page the register drives. A write to either therefore
 * ends in set_prg_pages.
 */
#include "mapper/irem_g101.h"

IremG101::IremG101(const CartHeader& header, MemConfig& cfg) : fixed_layout(header.submapper == 1) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  set_prg_pages(cfg);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  if (fixed_layout) cfg.ciram.set_mirroring(Mirroring::SingleScreenA);
}

void IremG101::set_prg_pages(MemConfig& cfg) const {
  const uint64_t second_last = cfg.prg.banks_count - 2;
  // Both pages are rewritten each time, so a mode change leaves no stale bank: with 32 banks and
  // register 0 at 5, mode 1 puts 30 at $8000 and 5 at $C000.
  cfg.prg.set_page(prg_swapped ? 2 : 0, prg_reg0);
  cfg.prg.set_page(prg_swapped ? 0 : 2, second_last);
}

void IremG101::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (addr & 0xF000) {
    case 0x8000:
      prg_reg0 = value & 0x1F;
      set_prg_pages(cfg);
      break;
    case 0x9000:
      if (fixed_layout) break;
      cfg.ciram.set_mirroring((value & 1) ? Mirroring::Horizontal : Mirroring::Vertical);
      prg_swapped = value & 0x02;
      set_prg_pages(cfg);
      break;
    case 0xA000: cfg.prg.set_page(1, value & 0x1F); break;
    case 0xB000: cfg.chr.set_page(addr & 7, value); break;
    default: break;
  }
}
