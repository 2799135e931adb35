#include "mapper/active_enterprises.h"

#include <bit>

ActiveEnterprises::ActiveEnterprises(const CartHeader&, MemConfig& cfg) {
  // Action 52's 1.5 MB is 96 banks: masking by 95 would drop bit 5, the first chip line. The
  // window counts the banks of the next power of two instead; no bank number reaches past 95.
  cfg.prg = Banking::create(2, std::bit_ceil(cfg.prg.data_size), 0x4000, 0x8000);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
  write(cfg, 0x8000, 0);
}

void ActiveEnterprises::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const unsigned chip = (addr >> 11) & 3;
  const unsigned image_chip = chip == 3 ? 2 : chip;
  const uint64_t bank = ((addr >> 6) & 0x1F) | (image_chip << 5);
  if (addr & 0x20) {
    cfg.prg.set_page(0, bank);
    cfg.prg.set_page(1, bank);
  } else {
    cfg.prg.set_page(0, bank & ~uint64_t(1));
    cfg.prg.set_page(1, bank | 1);
  }
  cfg.chr.set_page(0, ((addr & 0x0F) << 2) | (value & 3));
  cfg.ciram.set_mirroring((addr & 0x2000) ? Mirroring::Horizontal : Mirroring::Vertical);
}
