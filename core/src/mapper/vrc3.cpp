/*
 * Turns CPU writes into IRQ latch, control and acknowledge updates or a new lower PRG page; the
 * upper page is set once, at construction.
 */
#include "mapper/vrc3.h"

VRC3::VRC3(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
}

void VRC3::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (addr & 0xF000) {
    case 0x8000:
    case 0x9000:
    case 0xA000:
    case 0xB000: {
      // Writing 5 to $A000 gives shift 8, turning latch 0x1234 into 0x1534.
      unsigned shift = ((addr >> 12) - 0x8) * 4;
      irq.latch = uint16_t((irq.latch & ~(0xF << shift)) | ((value & 0x0F) << shift));
      break;
    }
    case 0xC000: irq.write_control(value); break;
    case 0xD000: irq.acknowledge(); break;
    case 0xF000: cfg.prg.set_page(0, value & 0x07); break;
    default: break;  // $E000 is not decoded
  }
}
