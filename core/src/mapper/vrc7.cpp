/*
 * Turns CPU writes into bank, nametable, IRQ and sound chip changes. The constructor cuts the PRG
 * and CHR windows into pages, and write() takes the two sound ports first, then picks the register
 * pair by the top four address bits and the half of the pair by the low twelve.
 */
#include "mapper/vrc7.h"

#include "mapper/two_bit_mirroring.h"

VRC7::VRC7(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  // write() sets pages 0 to 2 only, so $E000-$FFFF keeps the last bank.
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

void VRC7::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr == 0x9010 || addr == 0x9030) {
    if (addr == 0x9010) {
      fm.write_address(value);
    } else {
      fm.write_data(value);
    }
    return;
  }
  // The pair's second register: $x008 or $x010, nothing else below $x020.
  const bool second = (addr & 0x0FFF) == 0x008 || (addr & 0x0FFF) == 0x010;
  if (!second && (addr & 0x0FFF) != 0) return;
  switch (addr & 0xF000) {
    case 0x8000: cfg.prg.set_page(second ? 1 : 0, value & 0x3F); break;
    case 0x9000:
      if (!second) cfg.prg.set_page(2, value & 0x3F);
      break;
    case 0xA000:
    case 0xB000:
    case 0xC000:
    case 0xD000: {
      // For $B008 this gives (0xB - 0xA) * 2 + 1, page 3.
      uint64_t page = ((addr >> 12) - 0xA) * 2 + (second ? 1 : 0);
      cfg.chr.set_page(page, value);
      break;
    }
    case 0xE000:
      if (second) {
        irq.latch = value;
      } else {
        cfg.ciram.set_mirroring(two_bit_mirroring(value));
        sram_enabled = value & 0x80;
        fm.set_reset(value & 0x40);
      }
      break;
    default:
      if (second) {
        irq.acknowledge();
      } else {
        irq.write_control(value);
      }
      break;
  }
}
