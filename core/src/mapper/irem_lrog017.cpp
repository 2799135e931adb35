#include "mapper/irem_lrog017.h"

IremLROG017::IremLROG017(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(1, cfg.prg.data_size, 0x8000, 0x8000);
  // Only page 0 is CHR-ROM; the window still covers the whole pattern-table range.
  cfg.chr = Banking::create(4, cfg.chr.data_size, 0x800, 0);
  // The console's two pages sit behind $2800 and $2C00; $2000-$27FF never reach them.
  cfg.ciram.set_page(2, 0);
  cfg.ciram.set_page(3, 1);
}

void IremLROG017::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.prg.set_page(0, value & 0x0F);
  cfg.chr.set_page(0, value >> 4);
}
