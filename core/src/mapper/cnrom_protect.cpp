/*
 * Each write recomputes chr_enabled, which map_ppu_addr reads; with submapper 6, $12 enables it.
 */
#include "mapper/cnrom_protect.h"

void INesMapper185::write(MemConfig&, uint16_t, uint8_t value) {
  if (submapper >= 4 && submapper <= 7) {
    chr_enabled = (value & 3) == submapper - 4;
  } else {
    chr_enabled = (value & 0x0F) != 0 && value != 0x13;
  }
}
