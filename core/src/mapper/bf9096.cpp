/*
 * Each write latches one of two bank fields, then both PRG windows are rebuilt from the pair.
 */
#include "mapper/bf9096.h"

BF9096::BF9096(const CartHeader& header, MemConfig& cfg) {
  aladdin = header.submapper == 1;
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  set_pages(cfg);
}

void BF9096::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0xC000) {
    const uint8_t bits = (value >> 3) & 3;
    // Aladdin swaps the two bits: value $08 gives bits 1, so block becomes 2.
    block = aladdin ? uint8_t(((bits & 1) << 1) | (bits >> 1)) : bits;
  } else {
    inner = value & 3;
  }
  set_pages(cfg);
}

void BF9096::set_pages(MemConfig& cfg) const {
  cfg.prg.set_page(0, (block & 3) * 4 + (inner & 3));
  cfg.prg.set_page(1, (block & 3) * 4 + 3);
}
