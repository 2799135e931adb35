#include "mapper/mmc3.h"

MMC3::MMC3(const CartHeader& header, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(0, 0);
  cfg.prg.set_page(1, 0);
  cfg.prg.set_page(2, cfg.prg.banks_count - 2);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  mirroring = header.mirroring;
}

void MMC3::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  bool odd = addr & 1;
  switch (addr & 0xE000) {
    case 0x8000:
      if (odd) {
        write_bank_data(cfg, value);
      } else {
        select_bank(cfg, value);
      }
      break;
    case 0xA000:
      if (odd) {
        sram_read_enabled = value & 0x80;
        sram_write_enabled = !(value & 0x40);
      } else {
        write_mirroring(cfg, value);
      }
      break;
    case 0xC000:
      if (odd) {
        irq_reload = true;
      } else {
        irq_latch = value;
      }
      break;
    default:
      if (odd) {
        irq_enabled = true;
      } else {
        irq_enabled = false;
        irq_requested.clear();
      }
      break;
  }
}

// The bank registers are not kept: a mode change moves the pages already set, which carries the
// fixed second-last PRG bank and every CHR bank to their new places.
void MMC3::select_bank(MemConfig& cfg, uint8_t value) {
  reg_select = value & 7;
  PrgMode new_prg = (value & 0x40) ? PrgMode::FixFirstPages : PrgMode::FixLastPages;
  if (new_prg != prg_mode) cfg.prg.swap_pages(0, 2);
  prg_mode = new_prg;
  ChrMode new_chr = (value & 0x80) ? ChrMode::BiggerLast : ChrMode::BiggerFirst;
  if (new_chr != chr_mode) {
    for (uint64_t page = 0; page < 4; ++page) cfg.chr.swap_pages(page, page + 4);
  }
  chr_mode = new_chr;
}

void MMC3::write_bank_data(MemConfig& cfg, uint8_t value) {
  // In BiggerLast mode the two 2 KB pages sit in the upper half and the 1 KB pages in the lower.
  uint64_t two_kb_base = chr_mode == ChrMode::BiggerFirst ? 0 : 4;
  uint64_t one_kb_base = 4 - two_kb_base;
  uint64_t reg = reg_select & 7;  // 3 bits; a damaged state cannot pick a ninth register
  switch (reg) {
    case 0:
    case 1: {
      uint64_t page = two_kb_base + reg * 2;
      cfg.chr.set_page(page, value & 0xFE);
      cfg.chr.set_page(page + 1, (value & 0xFE) + 1);
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5: cfg.chr.set_page(one_kb_base + reg - 2, value); break;
    case 6: cfg.prg.set_page(prg_mode == PrgMode::FixLastPages ? 0 : 2, value & 0x3F); break;
    default: cfg.prg.set_page(1, value & 0x3F); break;
  }
}

void MMC3::write_mirroring(MemConfig& cfg, uint8_t value) {
  if (mirroring == Mirroring::FourScreen) return;
  mirroring = (value & 1) ? Mirroring::Horizontal : Mirroring::Vertical;
  cfg.ciram.set_mirroring(mirroring);
}

void MMC3::clock_counter(IrqRule rule) {
  const bool counted_from_nonzero = irq_count != 0;
  const bool reload_requested = irq_reload;
  if (irq_count == 0 || irq_reload) {
    irq_count = irq_latch;
    irq_reload = false;
  } else {
    --irq_count;
  }
  if (irq_count != 0 || !irq_enabled) return;
  if (rule == IrqRule::ZeroByCountOrReload && !counted_from_nonzero && !reload_requested) return;
  irq_requested.set();
}
