/*
 * Passes register writes to an inner MMC3, then replaces the pages it set with ones computed from
 * the saved bank values, the MMC3's modes and the outer bank. The MMC3 must take the write first,
 * because the recomputation reads its register select and modes.
 */
#include "mapper/mmc3_multicart.h"

MMC3Multicart::MMC3Multicart(const CartHeader& header, MemConfig& cfg) : mmc3(header, cfg) {
  board = header.mapper == 47 ? Board::QJ : Board::PalZZ;
  set_pages(cfg);
}

void MMC3Multicart::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  mmc3.write(cfg, addr, value);
  // Only $8000-$9FFF changes a bank or a mode, so other writes leave the pages valid.
  if ((addr & 0xE000) != 0x8000) return;
  if (addr & 1) registers[mmc3.reg_select & 7] = value;
  set_pages(cfg);
}

void MMC3Multicart::notify_sram_write(MemConfig& cfg, uint16_t, uint8_t value) {
  if (!mmc3.sram_read_enabled || !mmc3.sram_write_enabled) return;
  outer = board == Board::QJ ? value & 0x01 : value & 0x07;
  set_pages(cfg);
}

// The MMC3's registers and modes survive; only the outer bank returns to 0.
void MMC3Multicart::reset(MemConfig& cfg) {
  outer = 0;
  set_pages(cfg);
}

void MMC3Multicart::validate(StateCheck& check) const {
  check.record("mmc3", mmc3);
  check.range("outer", outer, 0, board == Board::QJ ? 1 : 7);
}

// For the last bank, $3F, PAL-ZZ gives $07 with outer 0, $0F with outer 3 and $1F with outer 4 or
// 7.
uint64_t MMC3Multicart::prg_bank(uint8_t b) const {
  if (board == Board::QJ) return (b & 0x0F) | ((outer & 1) << 4);
  const bool q = outer & 0x04;
  const bool a16_high = (outer & 0x03) == 0x03;
  if (!q) return a16_high ? (b & 0x07) | 0x08 : b & 0x07;
  return a16_high ? (b & 0x07) | 0x18 : (b & 0x0F) | 0x10;
}

// Bit 7 counts 1 KB pages, so it moves the bank by 128 KB.
uint64_t MMC3Multicart::chr_bank(uint8_t b) const {
  const unsigned a17 = board == Board::QJ ? outer & 1 : (outer >> 2) & 1;
  return (b & 0x7F) | (a17 << 7);
}

void MMC3Multicart::set_pages(MemConfig& cfg) const {
  // The MMC3 puts out all ones for the last bank and all ones but bit 0 for the second-last.
  const uint8_t r6 = registers[6] & 0x3F, r7 = registers[7] & 0x3F;
  const bool fix_first = mmc3.prg_mode == MMC3::PrgMode::FixFirstPages;
  const uint8_t prg[4] = {fix_first ? uint8_t(0x3E) : r6, r7, fix_first ? r6 : uint8_t(0x3E), 0x3F};
  for (uint64_t page = 0; page < 4; ++page) cfg.prg.set_page(page, prg_bank(prg[page]));
  // In BiggerLast mode R0 fills pages 4-5 and R2 page 0.
  const uint64_t two_kb = mmc3.chr_mode == MMC3::ChrMode::BiggerFirst ? 0 : 4;
  const uint64_t one_kb = 4 - two_kb;
  for (uint64_t reg = 0; reg < 2; ++reg) {
    const uint8_t bank = registers[reg] & 0xFE;
    cfg.chr.set_page(two_kb + reg * 2, chr_bank(bank));
    cfg.chr.set_page(two_kb + reg * 2 + 1, chr_bank(bank | 1));
  }
  for (uint64_t reg = 2; reg < 6; ++reg)
    cfg.chr.set_page(one_kb + reg - 2, chr_bank(registers[reg]));
}
