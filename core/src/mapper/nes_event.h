#pragma once
// NES-EVENT (mapper 105, Nintendo World Championships 1990): an MMC1 with two 128 KB PRG chips,
// 8 KB of unbanked CHR-RAM, and a 30-bit timer whose IRQ ends the competition. The MMC1 works as
// usual; its first CHR register, free with unbanked CHR, drives the board:
//
//   $A000 (serial)  ISBB.  I: 1 holds the timer at 0 and releases the IRQ, 0 lets it run
//                          S: 0 = 32 KB bank BB of chip 0, 1 = the MMC1's own PRG banking
//                          inside chip 1 (16 KB banks 8-15)
//
// At power-on the board shows the first 32 KB of chip 0 whatever the registers say, until I has
// been written 0 and then 1. The timer counts CPU cycles up to $20000000 + DIP x $2000000 (the
// four DIP switches, set to 4 here as for the competitions: about 6:15) and then asserts the IRQ
// and stops until I is set again. The I bit powers up clear (the MMC1's CHR register is 0), so the
// timer runs from power-on; the game sets I while it shows its title, long before the target.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mapper/mmc1.h"
#include "mmu/banking.h"

struct NesEvent final : Mapper {
  static constexpr std::string_view kTypeName = "NesEvent";
  static constexpr uint8_t kCompetitionDip = 4;

  MMC1 mmc1;
  uint8_t unlock_step = 0;  // 0 locked, 1 after I was written 0, 2 after I was then written 1
  uint8_t dip_switches = kCompetitionDip;  // 0-15
  uint32_t timer = 0;                      // CPU cycles counted, up to the target
  Presence irq_requested;

  NesEvent() = default;
  NesEvent(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { notify_cpu_cycles(1); }
  void notify_cpu_cycles(uint64_t count) override {
    mmc1.notify_cpu_cycles(count);
    run_timer(count);
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  uint32_t timer_target() const { return 0x20000000u + (uint32_t(dip_switches & 0x0F) << 25); }
  bool timer_held() const { return (mmc1.chr_select0 & 0x10) != 0; }

  void run_timer(uint64_t cycles) {
    if (timer_held() || irq_requested.is_present()) return;
    const uint32_t target = timer_target();
    if (timer >= target || target - timer <= cycles) {
      timer = target;
      irq_requested.set();
    } else {
      timer += uint32_t(cycles);
    }
  }

  template <class V>
  void fields(V& v) {
    v("mmc1", mmc1);
    v("unlock_step", unlock_step);
    v("dip_switches", dip_switches);
    v("timer", timer);
    v("irq_requested", irq_requested);
  }

 private:
  void set_pages(MemConfig& cfg) const;
};
