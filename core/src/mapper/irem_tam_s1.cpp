#include "mapper/irem_tam_s1.h"

// The reset vector is in the last bank, which both windows show at power-on; the mirroring is
// the header's until the register is written.
IremTamS1::IremTamS1(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(0, cfg.prg.banks_count - 1);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
}

void IremTamS1::write(MemConfig& cfg, uint16_t, uint8_t value) {
  constexpr Mirroring kModes[4] = {Mirroring::SingleScreenA, Mirroring::Horizontal,
                                   Mirroring::Vertical, Mirroring::SingleScreenB};
  cfg.prg.set_page(1, value & 0x1F);
  cfg.ciram.set_mirroring(kModes[value >> 6]);
}
