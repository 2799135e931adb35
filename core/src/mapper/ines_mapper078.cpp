#include "mapper/ines_mapper078.h"

INesMapper078::INesMapper078(const CartHeader& header, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(1, cfg.chr.data_size, 0x2000, 0);
  // The horizontal / vertical board is marked by the four-screen bit in old headers and by
  // submapper 3 in NES 2.0 ones.
  uses_hv_mirroring = header.has_alt_mirroring || header.submapper == 3;
  cfg.ciram.set_mirroring(uses_hv_mirroring ? Mirroring::Horizontal : Mirroring::SingleScreenA);
}

void INesMapper078::write(MemConfig& cfg, uint16_t, uint8_t value) {
  cfg.prg.set_page(0, value & 0x07);
  cfg.chr.set_page(0, value >> 4);
  bool m = (value & 0x08) != 0;
  if (uses_hv_mirroring) {
    cfg.ciram.set_mirroring(m ? Mirroring::Vertical : Mirroring::Horizontal);
  } else {
    cfg.ciram.set_mirroring(m ? Mirroring::SingleScreenB : Mirroring::SingleScreenA);
  }
}
