/*
 * Chooses at construction which 16 KB PRG page stays fixed, then sends each register write to the
 * other one, banked_page.
 */
#include "mapper/uxrom.h"

UxROM::UxROM(const CartHeader& header, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  if (header.mapper == 180) {
    banked_page = 1;
    cfg.prg.set_page(1, 0);
  } else {
    banked_page = 0;
    cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  }
}

void UxROM::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.prg.set_page(banked_page, value & 0x0F);
}
