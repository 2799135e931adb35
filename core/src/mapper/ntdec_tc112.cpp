/*
 * Sets up 8 KB PRG and 1 KB CHR windows, then lets writes from $6000 up repoint them, the low
 * three address bits choosing the register. The larger CHR banks are built from consecutive 1 KB
 * pages.
 */
#include "mapper/ntdec_tc112.h"

NtdecTC112::NtdecTC112(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  // With 16 banks, pages 1 to 3 get banks 13, 14 and 15.
  for (uint64_t page = 1; page < 4; ++page) cfg.prg.set_page(page, cfg.prg.banks_count - 4 + page);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  for (uint64_t page = 0; page < 8; ++page) cfg.chr.set_page(page, page);
}

void NtdecTC112::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0x6000) return;
  switch (addr & 0x0007) {
    case 0:
      for (uint64_t i = 0; i < 4; ++i) cfg.chr.set_page(i, (value & 0xFC) + i);
      break;
    case 1:
    case 2: {
      // Register 1 gives page 4 and register 2 gives page 6.
      const uint64_t first = 4 + (addr & 7) * 2 - 2;
      cfg.chr.set_page(first, value & 0xFE);
      cfg.chr.set_page(first + 1, (value & 0xFE) + 1);
      break;
    }
    case 3: cfg.prg.set_page(0, value & 0x0F); break;
    case 4:
      cfg.ciram.set_mirroring((value & 1) ? Mirroring::Horizontal : Mirroring::Vertical);
      break;
    default: break;
  }
}
