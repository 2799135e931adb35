/*
 * Bank and mirroring writes take effect at once, while writes to $9003-$9006 set up the counter
 * that run_irq_counter steps. A new reload value reaches the count only through $9004, so $9005
 * and $9006 have to be written before it.
 */
#include "mapper/irem_h3001.h"

// The power-up banks $00, $01, $FE are what the games rely on: they crash with others.
IremH3001::IremH3001(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(0, 0x00);
  cfg.prg.set_page(1, 0x01);
  cfg.prg.set_page(2, 0xFE);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

void IremH3001::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // Address bits 3-11 are dropped, so $9009 acts as $9001.
  const uint16_t reg = addr & 0xF007;
  switch (reg & 0xF000) {
    case 0x8000: cfg.prg.set_page(0, value); return;
    case 0xA000: cfg.prg.set_page(1, value); return;
    case 0xC000: cfg.prg.set_page(2, value); return;
    case 0xB000: cfg.chr.set_page(reg & 7, value); return;
    default: break;
  }
  switch (reg) {
    case 0x9001: {
      Mirroring m = Mirroring::Vertical;
      if (value & 0x40) {
        m = Mirroring::SingleScreenA;
      } else if (value & 0x80) {
        m = Mirroring::Horizontal;
      }
      cfg.ciram.set_mirroring(m);
      break;
    }
    case 0x9003:
      // The count itself is left alone, so counting resumes where it stopped.
      irq_enabled = value & 0x80;
      irq_requested.clear();
      break;
    case 0x9004:
      irq_count = irq_reload;
      irq_requested.clear();
      break;
    // Each write keeps the other half: $12 here and $34 at $9006 give $1234 in either order.
    case 0x9005: irq_reload = uint16_t((irq_reload & 0x00FF) | (value << 8)); break;
    case 0x9006: irq_reload = uint16_t((irq_reload & 0xFF00) | value); break;
    default: break;
  }
}
