#include "mapper/rambo1.h"

Rambo1::Rambo1(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  set_pages(cfg);
}

// All pages from the registers. In the 2 KB mode R0 / R1 show v AND $FE and v OR 1, as on the
// MMC3 (the games write even values, so whether the chip drops bit 0 does not show).
void Rambo1::set_pages(MemConfig& cfg) const {
  const bool one_kb = bank_select & 0x20;
  const uint64_t flip = (bank_select & 0x80) ? 4 : 0;
  const uint8_t r0 = regs[0], r1 = regs[1];
  const std::array<uint8_t, 8> chr = {one_kb ? r0 : uint8_t(r0 & 0xFE),
                                      one_kb ? regs[8] : uint8_t(r0 | 1),
                                      one_kb ? r1 : uint8_t(r1 & 0xFE),
                                      one_kb ? regs[9] : uint8_t(r1 | 1),
                                      regs[2],
                                      regs[3],
                                      regs[4],
                                      regs[5]};
  for (uint64_t page = 0; page < 8; ++page) cfg.chr.set_page(page ^ flip, chr[page]);
  const bool prg_mode = bank_select & 0x40;
  cfg.prg.set_page(0, prg_mode ? regs[15] : regs[6]);
  cfg.prg.set_page(1, prg_mode ? regs[6] : regs[7]);
  cfg.prg.set_page(2, prg_mode ? regs[7] : regs[15]);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
}

void Rambo1::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const bool odd = addr & 1;
  switch (addr & 0xE000) {
    case 0x8000:
      if (odd) {
        regs[bank_select & 0x0F] = value;
      } else {
        bank_select = value;
      }
      set_pages(cfg);
      break;
    case 0xA000:
      if (!odd) cfg.ciram.set_mirroring((value & 1) ? Mirroring::Horizontal : Mirroring::Vertical);
      break;
    case 0xC000:
      if (!odd) {
        irq_latch = value;
        break;
      }
      // Leaving the CPU-cycle clock, the prescaler still gives one clock at its next boundary.
      if (irq_cpu_clock && !(value & 1)) irq_extra_clock = true;
      irq_cpu_clock = value & 1;
      irq_reload = true;
      irq_prescaler = 0;
      break;
    default:
      if (odd) {
        irq_enabled = true;
      } else {
        irq_enabled = false;
        irq_delay = 0;
        irq_requested.clear();
      }
      break;
  }
}

// One counter clock. A reload request loads latch + 1, one clock more than the MMC3 counts, and
// a reload at 0 loads the latch; otherwise the counter steps down. The first IRQ after a request
// comes latch + 2 clocks later, the next ones every latch + 1 clocks.
void Rambo1::clock_counter(uint8_t delay) {
  if (irq_reload) {
    irq_count = uint8_t(irq_latch + 1);
    irq_reload = false;
  } else if (irq_count == 0) {
    irq_count = irq_latch;
  } else {
    --irq_count;
  }
  if (irq_count == 0 && irq_enabled && irq_delay == 0) irq_delay = delay;
}

void Rambo1::clock_scanline() {
  if (irq_cpu_clock || irq_extra_clock) return;
  clock_counter(kScanlineClockDelay);
}

void Rambo1::notify_cpu_cycle() {
  if (irq_delay != 0 && --irq_delay == 0) irq_requested.set();
  if (!irq_cpu_clock && !irq_extra_clock) return;
  irq_prescaler = (irq_prescaler + 1) & 3;
  if (irq_prescaler != 0) return;
  irq_extra_clock = false;
  clock_counter(kCpuClockDelay);
}
