/*
 * Decodes one latch for two boards: the mapper number picks the board at construction, and that
 * choice decides what the latch's non-PRG bits mean.
 */
#include "mapper/sunsoft2.h"

Sunsoft2::Sunsoft2(const CartHeader& header, MemConfig& cfg) {
  board = header.mapper == 93 ? Board::Sunsoft3R : Board::Sunsoft3;
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
  if (board == Board::Sunsoft3) cfg.ciram.set_mirroring(Mirroring::SingleScreenA);
}

void Sunsoft2::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.prg.set_page(0, (value >> 4) & 0x07);
  if (board == Board::Sunsoft3R) {
    // Returning early keeps E from also moving the CHR page and mirroring.
    chr_ram_enabled = value & 1;
    return;
  }
  // Bit 7 lands in bit 3: $92 gives 8 | 2 = bank 10.
  cfg.chr.set_page(0, ((value >> 4) & 0x08) | (value & 0x07));
  cfg.ciram.set_mirroring((value & 0x08) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
}
