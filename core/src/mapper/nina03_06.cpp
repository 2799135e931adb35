/*
 * Decodes a single register into PRG and CHR pages, with wider bank numbers and switchable
 * mirroring when ntd8 is set.
 */
#include "mapper/nina03_06.h"

void NINA03_06::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if ((addr & 0xE100) != 0x4100) return;
  if (!ntd8) {
    cfg.prg.set_page(0, (value >> 3) & 0x01);
    cfg.chr.set_page(0, value & 0x07);
    return;
  }
  cfg.prg.set_page(0, (value >> 3) & 0x07);
  // Bit 6 becomes bank bit 3, so $45 selects CHR bank 13.
  cfg.chr.set_page(0, (value & 0x07) | ((value >> 3) & 0x08));
  cfg.ciram.set_mirroring((value & 0x80) ? Mirroring::Vertical : Mirroring::Horizontal);
}
