/*
 * Serves two boards with one chip: ciram_from_chr, set from the header at construction, decides
 * whether the 2 KB CHR writes also pick nametable pages or a register sets the mirroring.
 * cpu_write moves the windows and opens the RAM that map_cpu_addr exposes.
 */
#include "mapper/taito_x1_005.h"

TaitoX1005::TaitoX1005(const CartHeader& header, MemConfig& cfg)
    : ciram_from_chr(header.mapper == 207) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  if (ciram_from_chr) cfg.ciram.set_mirroring(Mirroring::SingleScreenA);
}

// The 128 bytes are the first of the PRG-RAM array, so a battery board saves them as its file
// (the whole array when the header does not size it).
CpuTarget TaitoX1005::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr >= 0x7F00) return CpuTarget::sram(ram_enabled, addr & 0x7F);
  return CpuTarget::none();
}

void TaitoX1005::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0x7EF0 || addr > 0x7EFF) return;
  // On mapper 207 bit 7 picks the nametable page, so it must not reach the CHR bank: $85 at $7EF1
  // shows CHR banks 4 and 5, and nametable bank 1 in pages 2 and 3.
  const uint8_t chr_value = ciram_from_chr ? value & 0x7F : value;
  switch (addr) {
    case 0x7EF0:
    case 0x7EF1: {
      const uint64_t page = (addr & 1) * 2;
      cfg.chr.set_page(page, chr_value & 0xFE);
      cfg.chr.set_page(page + 1, chr_value | 1);
      if (ciram_from_chr) {
        cfg.ciram.set_page(page, value >> 7);
        cfg.ciram.set_page(page + 1, value >> 7);
      }
      break;
    }
    case 0x7EF2:
    case 0x7EF3:
    case 0x7EF4:
    case 0x7EF5: cfg.chr.set_page(4 + (addr - 0x7EF2), chr_value); break;
    case 0x7EF6:
    case 0x7EF7:
      if (!ciram_from_chr) {
        cfg.ciram.set_mirroring((value & 1) ? Mirroring::Vertical : Mirroring::Horizontal);
      }
      break;
    case 0x7EF8:
    case 0x7EF9: ram_enabled = value == kRamKey; break;
    // The shift pairs the addresses: $7EFC and $7EFD both give page 1.
    default: cfg.prg.set_page((addr - 0x7EFA) >> 1, value); break;  // $7EFA-$7EFF
  }
}
