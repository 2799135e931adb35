#include "mapper/ines_mapper087.h"

#include "mapper/nrom.h"

INesMapper087::INesMapper087(const CartHeader&, MemConfig& cfg) {
  set_nrom_prg(cfg);
}

void INesMapper087::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.chr.set_page(0, ((value >> 1) & 1) | ((value & 1) << 1));
}
