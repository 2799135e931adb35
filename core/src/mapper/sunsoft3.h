#pragma once
// Sunsoft-3 (mapper 67): four 2 KB CHR pages, a 16 KB PRG page at $8000 below the fixed last
// bank, the mirroring, and a 16-bit down-counter clocked by the CPU. Registers decode with mask
// $F800; every write with A11 clear acknowledges the IRQ.
//
//   $8800 / $9800 / $A800 / $B800  2 KB CHR bank at PPU $0000 / $0800 / $1000 / $1800
//   $C800  counter, high byte then low byte (the counter itself: there is no reload value)
//   $D800  ...E....  E: count; any write makes the next $C800 write the high byte again
//   $E800  ......MM  mirroring: 0 vertical, 1 horizontal, 2 / 3 one-screen A / B
//   $F800  ....PPPP  PRG bank at $8000
//   A11 = 0 (e.g. $8000)  IRQ acknowledge
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Sunsoft3 final : Mapper {
  static constexpr std::string_view kTypeName = "Sunsoft3";

  uint16_t irq_count = 0;
  bool irq_enabled = false;
  bool irq_low_byte_next = false;  // the $C800 toggle: the next write is the low byte
  Presence irq_requested;

  Sunsoft3() = default;
  Sunsoft3(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { run_irq_counter(1); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  uint64_t cycles_until_irq() const override {
    return irq_requested.is_present() || !irq_enabled ? kIrqSteady : irq_count;
  }
  std::string_view type_name() const override { return kTypeName; }

  // The counter steps once per CPU cycle while enabled. The step that wraps it from 0 to $FFFF
  // raises the IRQ and clears the enable, so it stops at $FFFF; a count of N fires on the
  // (N + 1)-th step.
  void run_irq_counter(uint64_t cycles) {
    if (!irq_enabled || cycles == 0) return;
    if (cycles > irq_count) {
      irq_count = 0xFFFF;
      irq_enabled = false;
      irq_requested.set();
    } else {
      irq_count = uint16_t(irq_count - cycles);
    }
  }

  template <class V>
  void fields(V& v) {
    v("irq_count", irq_count);
    v("irq_enabled", irq_enabled);
    v("irq_low_byte_next", irq_low_byte_next);
    v("irq_requested", irq_requested);
  }
};
