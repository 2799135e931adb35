/*
 * Lays out the bank windows, then turns register writes into page changes or IRQ counter state.
 * The counter fields set here feed run_irq_counter in the header, which clears irq_enabled itself
 * when the counter wraps.
 */
#include "mapper/sunsoft3.h"

#include "mapper/two_bit_mirroring.h"

Sunsoft3::Sunsoft3(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(4, cfg.chr.data_size, 0x800, 0);
}

void Sunsoft3::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // Only the writes with A11 clear acknowledge; $D800 does not, whatever older notes say.
  if ((addr & 0x0800) == 0) {
    irq_requested.clear();
    return;
  }
  switch (addr & 0xF800) {
    case 0x8800:
    case 0x9800:
    case 0xA800:
    case 0xB800: cfg.chr.set_page((addr >> 12) - 0x8, value); break;
    case 0xC800:
      // Each write replaces one byte of the live counter and keeps the other: $12 then $34 leaves
      // $1234.
      if (irq_low_byte_next) {
        irq_count = uint16_t((irq_count & 0xFF00) | value);
      } else {
        irq_count = uint16_t((irq_count & 0x00FF) | (value << 8));
      }
      irq_low_byte_next = !irq_low_byte_next;
      break;
    case 0xD800:
      irq_enabled = value & 0x10;
      irq_low_byte_next = false;
      break;
    case 0xE800: cfg.ciram.set_mirroring(two_bit_mirroring(value)); break;
    default: cfg.prg.set_page(0, value & 0x0F); break;
  }
}
