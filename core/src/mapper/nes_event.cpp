/*
 * Wraps an MMC1 and adds a timer and its own page layout. Each write goes to the MMC1 first; when
 * it completes a value for $A000-$BFFF, the new hold bit moves the unlock sequence on or resets
 * the timer. set_pages() then lays out the banks again.
 */
#include "mapper/nes_event.h"

NesEvent::NesEvent(const CartHeader& header, MemConfig& cfg) : mmc1(header, cfg) {
  set_pages(cfg);
}

void NesEvent::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // Whether this write is the fifth bit of a value the MMC1 takes.
  const bool completes =
      mmc1.write_lock_delay == 0 && (value & 0x80) == 0 && mmc1.shift_writes == 4;
  // Must come before timer_held(), which reads the register this write may load.
  mmc1.write(cfg, addr, value);
  if (completes && (addr & 0xE000) == 0xA000) {
    if (timer_held()) {
      timer = 0;
      irq_requested.clear();
      if (unlock_step == 1) unlock_step = 2;
    } else if (unlock_step == 0) {
      unlock_step = 1;
    }
  }
  set_pages(cfg);
}

// Over whatever the MMC1 set: the PRG pages of the board's mode and the unbanked CHR-RAM.
void NesEvent::set_pages(MemConfig& cfg) const {
  cfg.chr.set_page(0, 0);
  cfg.chr.set_page(1, 1);
  uint64_t low = 0, high = 1;
  if (unlock_step >= 2 && (mmc1.chr_select0 & 0x08) == 0) {
    // Register value 6 gives bank 3, hence 16 KB pages 6 and 7.
    const uint64_t bank = (mmc1.chr_select0 >> 1) & 3;
    low = bank * 2, high = bank * 2 + 1;
  } else if (unlock_step >= 2) {
    const uint64_t reg = mmc1.prg_select & 7;
    switch (mmc1.prg_mode) {
      case MMC1::PrgMode::Bank32kb: low = 8 | (reg & 6), high = low + 1; break;
      case MMC1::PrgMode::FixFirstPage: low = 8, high = 8 | reg; break;
      // The 8 keeps banks inside the second chip: PRG register 5 shows pages 13 and 15.
      case MMC1::PrgMode::FixLastPage: low = 8 | reg, high = 15; break;
    }
  }
  cfg.prg.set_page(0, low);
  cfg.prg.set_page(1, high);
}

void NesEvent::validate(StateCheck& check) const {
  check.record("mmc1", mmc1);
  check.range("unlock_step", unlock_step, 0, 2);
  check.range("dip_switches", dip_switches, 0, 15);
  check.range("timer", timer, 0, timer_target());
}
