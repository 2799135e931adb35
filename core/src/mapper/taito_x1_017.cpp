/*
 * Turns register writes into window pages and RAM access. chr_swapped ties the CHR writes
 * together: it decides which half a new bank lands in, and changing it exchanges the halves
 * already loaded. Key writes set ram_enabled, which map_cpu_addr consults for RAM addresses.
 */
#include "mapper/taito_x1_017.h"

TaitoX1017::TaitoX1017(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

// The RAM is the first 5 KB of the PRG-RAM array, at its own offsets.
CpuTarget TaitoX1017::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr >= 0x6000 && addr < 0x7400) {
    const uint16_t offset = addr - 0x6000;
    // Regions are 2 KB apart, so $7000 gives offset $1000 and index 2; the $7400 bound cuts the
    // last to 1 KB. A closed region falls through to none().
    if (ram_enabled[offset >> 11]) return CpuTarget::sram(true, offset);
  }
  return CpuTarget::none();
}

// Like the MMC3's CHR mode, the swap moves the pages already set, so the registers need not be
// kept.
void TaitoX1017::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const uint64_t two_kb_base = chr_swapped ? 4 : 0;
  const uint64_t one_kb_base = 4 - two_kb_base;
  switch (addr) {
    case 0x7EF0:
    case 0x7EF1: {
      const uint64_t page = two_kb_base + (addr & 1) * 2;
      cfg.chr.set_page(page, value & 0xFE);
      cfg.chr.set_page(page + 1, value | 1);
      break;
    }
    case 0x7EF2:
    case 0x7EF3:
    case 0x7EF4:
    case 0x7EF5: cfg.chr.set_page(one_kb_base + (addr - 0x7EF2), value); break;
    case 0x7EF6: {
      cfg.ciram.set_mirroring((value & 1) ? Mirroring::Vertical : Mirroring::Horizontal);
      const bool swap = value & 0x02;
      // Exchange only on a change: writing the same bit again would otherwise undo the layout.
      if (swap != chr_swapped) {
        for (uint64_t page = 0; page < 4; ++page) cfg.chr.swap_pages(page, page + 4);
      }
      chr_swapped = swap;
      break;
    }
    case 0x7EF7:
    case 0x7EF8:
    case 0x7EF9: {
      const uint64_t region = addr - 0x7EF7;
      ram_enabled[region] = value == kRamKeys[region];
      break;
    }
    case 0x7EFA:
    case 0x7EFB:
    // Bits 1-0 are dropped, so $14 selects bank 5.
    case 0x7EFC: cfg.prg.set_page(addr - 0x7EFA, value >> 2); break;
    default: break;
  }
}
