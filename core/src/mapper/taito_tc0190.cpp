#include "mapper/taito_tc0190.h"

namespace {

void create_windows(MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(2, cfg.prg.banks_count - 2);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

Mirroring bit_6_mirroring(uint8_t value) {
  return (value & 0x40) ? Mirroring::Horizontal : Mirroring::Vertical;
}

}  // namespace

TaitoTC0190::TaitoTC0190(const CartHeader&, MemConfig& cfg) {
  create_windows(cfg);
}

// Unlike the MMC3's, the 2 KB registers count in 2 KB units: value v shows 1 KB banks 2v, 2v + 1.
void TaitoTC0190::write_bank(MemConfig& cfg, uint16_t reg, uint8_t value) {
  switch (reg) {
    case 0x8000: cfg.prg.set_page(0, value & 0x3F); break;
    case 0x8001: cfg.prg.set_page(1, value & 0x3F); break;
    case 0x8002:
    case 0x8003: {
      const uint64_t page = (reg & 1) * 2;
      cfg.chr.set_page(page, uint64_t(value) * 2);
      cfg.chr.set_page(page + 1, uint64_t(value) * 2 + 1);
      break;
    }
    default: cfg.chr.set_page(4 + (reg & 3), value); break;  // $A000-$A003
  }
}

// Writes at $C000-$FFFF reach no register; no game makes them.
void TaitoTC0190::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0xC000) return;
  const uint16_t reg = addr & 0xA003;
  write_bank(cfg, reg, value);
  if (reg == 0x8000) cfg.ciram.set_mirroring(bit_6_mirroring(value));
}

TaitoTC0690::TaitoTC0690(const CartHeader&, MemConfig& cfg) {
  create_windows(cfg);
}

// $C000 and $C001 acknowledge as well as $C003: one game clears its IRQ only with them.
void TaitoTC0690::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const uint16_t reg = addr & 0xE003;
  switch (reg & 0xE000) {
    case 0x8000:
    case 0xA000: TaitoTC0190::write_bank(cfg, reg, value); return;
    case 0xE000:
      if (reg == 0xE000) cfg.ciram.set_mirroring(bit_6_mirroring(value));
      return;
    default: break;
  }
  switch (reg) {
    case 0xC000: irq_latch = uint8_t(value ^ 0xFF); break;
    case 0xC001: irq_reload = true; break;
    case 0xC002: irq_enabled = true; return;
    default: irq_enabled = false; break;  // $C003
  }
  irq_delay = 0;
  irq_requested.clear();
}

// The MMC3's rule: reload at 0 or on request, else count down; at 0 with IRQs on, the IRQ starts
// on its way to the line.
void TaitoTC0690::clock_scanline() {
  if (irq_count == 0 || irq_reload) {
    irq_count = irq_latch;
    irq_reload = false;
  } else {
    --irq_count;
  }
  if (irq_count == 0 && irq_enabled && irq_delay == 0) irq_delay = kIrqDelay;
}
