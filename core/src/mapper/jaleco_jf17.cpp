#include "mapper/jaleco_jf17.h"

JalecoJF17::JalecoJF17(const CartHeader& header, MemConfig& cfg) {
  board = header.mapper == 92 ? Board::JF19 : Board::JF17;
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(0, 0);
  cfg.prg.set_page(1, board == Board::JF17 ? cfg.prg.banks_count - 1 : 0);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
}

// The 74174 latches are clocked by the rising edge of their bit; games write a command with the
// bit set and then again with it clear, and a second write with the bit still set loads nothing.
void JalecoJF17::write(MemConfig& cfg, uint16_t, uint8_t value) {
  const uint8_t rising = value & ~last_value;
  last_value = value;
  if (rising & 0x80) {
    // JF-17 has three PRG lines (128 KB), JF-19 four (256 KB).
    if (board == Board::JF17) {
      cfg.prg.set_page(0, value & 0x07);
    } else {
      cfg.prg.set_page(1, value & 0x0F);
    }
  }
  if (rising & 0x40) cfg.chr.set_page(0, value & 0x0F);
}
