/*
 * Turns pattern fetches into CHR offsets using two latches that the fetches themselves flip. CPU
 * writes only fill the candidate pages and never move a latch, so a new bank number shows at once
 * only if its page is the latched one. Addresses from $2000 up go to CIRAM and leave the latches
 * alone.
 */
#include "mapper/mmc2.h"

MMC2::MMC2(const CartHeader& header, MemConfig& cfg) : mapper(header.mapper) {
  if (mapper == 10) {
    cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
    cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  } else {
    // The three upper 8 KB pages hold the third-last, second-last and last banks.
    cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
    // With 16 banks, pages 1, 2 and 3 get banks 13, 14 and 15.
    for (uint64_t page = 1; page < 4; ++page)
      cfg.prg.set_page(page, cfg.prg.banks_count - 4 + page);
  }
  chr_banks0 = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
  chr_banks1 = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
}

void MMC2::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (addr >> 12) {
    case 0xA: cfg.prg.set_page(0, value & 0x0F); break;
    case 0xB: chr_banks0.set_page(0, value & 0x1F); break;
    case 0xC: chr_banks0.set_page(1, value & 0x1F); break;
    case 0xD: chr_banks1.set_page(0, value & 0x1F); break;
    case 0xE: chr_banks1.set_page(1, value & 0x1F); break;
    case 0xF:
      cfg.ciram.set_mirroring((value & 1) ? Mirroring::Horizontal : Mirroring::Vertical);
      break;
    default: break;
  }
}

PpuTarget MMC2::map_ppu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x2000) return PpuTarget::ciram(cfg.ciram.translate(addr));
  return PpuTarget::chr(fetch_chr(addr));
}

uint64_t MMC2::fetch_chr(uint16_t addr) {
  const bool right = (addr & 0x1000) != 0;
  const Banking& half = right ? chr_banks1 : chr_banks0;
  const auto page = static_cast<size_t>(right ? latch1 : latch0) & 1;
  // A window without that page, such as an empty one, falls back to offset 0 instead of indexing
  // past its end.
  const uint64_t base = page < half.bankings.size() ? half.bankings[page] : 0;
  // Must follow the read of base, or the triggering fetch would already use the new bank.
  update_latches(addr);
  return base + (addr & 0x0FFF);
}

void MMC2::update_latches(uint16_t addr) {
  // The rows of one tile's high plane share the address bits above bit 2.
  const uint16_t plane = addr & 0x1FF8;
  // For example, $1FDB masks to $1FD8 and selects FD.
  if (plane == 0x1FD8) {
    latch1 = Mmc2Latch::FD;
  } else if (plane == 0x1FE8) {
    latch1 = Mmc2Latch::FE;
  } else {
    // The MMC2 watches only row 0 of the left half's latch tiles, the MMC4 every row.
    const uint16_t left = mapper == 10 ? plane : addr;
    if (left == 0x0FD8) {
      latch0 = Mmc2Latch::FD;
    } else if (left == 0x0FE8) {
      latch0 = Mmc2Latch::FE;
    }
  }
}

void MMC2::validate(StateCheck& check) const {
  // Any value but 10 would silently behave as 9 elsewhere.
  check.one_of("mapper", mapper, {9, 10});
  check.record("chr_banks0", chr_banks0, 0x0000, 0x2000);
  check.record("chr_banks1", chr_banks1, 0x0000, 0x2000);
}
