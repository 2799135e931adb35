#include "mapper/txsrom.h"

TxSROM::TxSROM(const CartHeader& header, MemConfig& cfg) : mmc3(header, cfg) {
  route_nametables(cfg);
}

void TxSROM::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if ((addr & 0xE001) == 0xA000) return;  // the mirroring register is not wired
  observe_chr_reg(chr_regs, mmc3, addr, value);
  mmc3.write(cfg, addr, value);
  // A mode switch changes which registers drive the nametables, as a bank write does.
  if ((addr & 0xE000) == 0x8000) route_nametables(cfg);
}

void TxSROM::route_nametables(MemConfig& cfg) const {
  for (uint64_t quadrant = 0; quadrant < 4; ++quadrant) {
    cfg.ciram.set_page(quadrant, chr_page_value(chr_regs, mmc3.chr_mode, quadrant) >> 7);
  }
}
