/*
 * Turns CPU writes into page changes in the PRG, CHR and nametable windows held by the MemConfig.
 * An even write only stores a register number in the caller's reg_select; a later odd write passes
 * six data bits to set_register, which applies them according to the wiring. Power-on builds the
 * windows first, then sends zeros through the same set_register, so later writes rely on it having
 * run. The two mapper classes differ in where they keep reg_select and how they get their wiring.
 */
#include "mapper/namco108.h"

namespace namco108 {
namespace {

bool chr_a16_from_ppu_a12(Namco108Wiring wiring) {
  return wiring == Namco108Wiring::Namco3433 || wiring == Namco108Wiring::Namco3453;
}

// Data write to register `reg` (0-7), six bits of value.
void set_register(MemConfig& cfg, Namco108Wiring wiring, unsigned reg, uint8_t value) {
  if (reg >= 6) {
    cfg.prg.set_page(reg - 6, value & 0x0F);  // four bank bits: 128 KB
    return;
  }
  if (wiring == Namco108Wiring::Namco3446) {
    if (reg >= 2) cfg.chr.set_page(reg - 2, value);  // 2 KB units
    return;
  }
  if (reg >= 2) {
    // Setting bit 6 adds 64 pages of 1 KB: value 5 selects page 69, in the second 64 KB. R2 lands
    // in window page 4, PPU $1000.
    cfg.chr.set_page(reg + 2, chr_a16_from_ppu_a12(wiring) ? value | 0x40 : value);
    return;
  }
  // Clearing bit 0 keeps the 2 KB pair aligned: value 7 gives pages 6 and 7.
  uint8_t bank = value & 0x3E;
  if (wiring == Namco108Wiring::Namco3425) {
    // Bit 5 is CIRAM A10 for the two nametables of the register's half, not a ROM line.
    bank &= 0x1E;
    const uint64_t page = (value >> 5) & 1;
    cfg.ciram.set_page(reg * 2, page);
    cfg.ciram.set_page(reg * 2 + 1, page);
  }
  cfg.chr.set_page(reg * 2, bank);
  cfg.chr.set_page(reg * 2 + 1, bank + 1);
}

}  // namespace

// Games set all eight registers; these are the values that start every known one: R6 = 0,
// R7 = 1, the CHR registers 0.
void power_on(MemConfig& cfg, Namco108Wiring wiring) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(0, 0);
  cfg.prg.set_page(1, 1);
  cfg.prg.set_page(2, cfg.prg.banks_count - 2);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  if (wiring == Namco108Wiring::Namco3446) {
    cfg.chr = Banking::create(4, cfg.chr.data_size, 0x800, 0);
  } else {
    cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  }
  // Going through set_register applies the wiring's own rules, so on 3433 and 3453 R2-R5 start at
  // page 64, not 0.
  for (unsigned reg = 0; reg < 6; ++reg) set_register(cfg, wiring, reg, 0);
  if (wiring == Namco108Wiring::Namco3453) cfg.ciram.set_mirroring(Mirroring::SingleScreenA);
}

void write(MemConfig& cfg, Namco108Wiring wiring, uint8_t& reg_select, uint16_t addr,
           uint8_t value) {
  // This comes before the address check because writes from $A000 up, which that check drops, must
  // still switch the screen.
  if (wiring == Namco108Wiring::Namco3453) {
    cfg.ciram.set_mirroring((value & 0x40) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
  }
  if ((addr & 0xE000) != 0x8000) return;
  if ((addr & 1) == 0) {
    reg_select = value & 7;
  } else {
    set_register(cfg, wiring, reg_select & 7, value & 0x3F);
  }
}

}  // namespace namco108

INesMapper206::INesMapper206(const CartHeader& header, MemConfig& cfg) {
  mmc3.mirroring = header.mirroring;
  namco108::power_on(cfg, Namco108Wiring::DxROM);
}

void INesMapper206::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // The layout is restored before the write is handled; swapping afterwards would move a page the
  // write had just set. Changing the mode makes this happen once.
  if (mmc3.prg_mode == MMC3::PrgMode::FixFirstPages) {
    cfg.prg.swap_pages(0, 2);
    mmc3.prg_mode = MMC3::PrgMode::FixLastPages;
  }
  if (mmc3.chr_mode == MMC3::ChrMode::BiggerLast) {
    for (uint64_t page = 0; page < 4; ++page) cfg.chr.swap_pages(page, page + 4);
    mmc3.chr_mode = MMC3::ChrMode::BiggerFirst;
  }
  namco108::write(cfg, Namco108Wiring::DxROM, mmc3.reg_select, addr, value);
}

Namco108::Namco108(const CartHeader& header, MemConfig& cfg) {
  switch (header.mapper) {
    case 76: wiring = Namco108Wiring::Namco3446; break;
    case 95: wiring = Namco108Wiring::Namco3425; break;
    case 154: wiring = Namco108Wiring::Namco3453; break;
    default: wiring = Namco108Wiring::Namco3433; break;
  }
  namco108::power_on(cfg, wiring);
}

void Namco108::validate(StateCheck& check) const {
  check.range("reg_select", reg_select, 0, 7);
  // DxROM is mapper 206's board, saved under its own tag.
  check.one_of("wiring", uint64_t(wiring),
               {uint64_t(Namco108Wiring::Namco3433), uint64_t(Namco108Wiring::Namco3453),
                uint64_t(Namco108Wiring::Namco3446), uint64_t(Namco108Wiring::Namco3425)});
}
