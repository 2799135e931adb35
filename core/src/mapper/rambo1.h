#pragma once
// Tengen RAMBO-1 (mapper 64): an MMC3-like chip with three switchable 8 KB PRG pages below the
// fixed last bank, CHR in 1 KB pages (R0 / R1 as 2 KB pairs, or with R8 / R9 as four 1 KB pages),
// switchable mirroring, and an 8-bit IRQ counter clocked either by the scanline or by every
// fourth CPU cycle. Its IRQ reaches the CPU a little later than the MMC3's, which the games'
// split screens depend on. The line clock and the cycle count feed one counter, so their order
// within a tick decides when the IRQ comes: the bus stops on every line clock's tick and counts
// the board's earlier cycles before the PPU's dots there, as in step.
//
// Writes, address AND $E001:
//   $8000  bank select CPK. RRRR: R register, K 1 KB pages for R0 / R1, P PRG mode, C CHR A12
//          inversion          $8001  data of register R (0-5, 8, 9 CHR; 6, 7, 15 PRG)
//   $A000  bit 0 mirroring (0 vertical, 1 horizontal)
//   $C000  IRQ latch          $C001  bit 0 clock source (1 CPU / 4); reload request; prescaler 0
//   $E000  IRQ off, acknowledge          $E001  IRQ on
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Rambo1 final : Mapper {
  static constexpr std::string_view kTypeName = "Rambo1";
  // Board steps from the clock that reaches 0 to the IRQ line: the next cycle's after a CPU-cycle
  // clock; two cycles on after a scanline clock, which the PPU gives in the middle of a cycle
  // whose own board step takes the first of the three.
  static constexpr uint8_t kCpuClockDelay = 1;
  static constexpr uint8_t kScanlineClockDelay = 3;

  uint8_t bank_select = 0;
  std::array<uint8_t, 16> regs{};
  uint8_t irq_latch = 0;
  uint8_t irq_count = 0;
  bool irq_reload = false;
  bool irq_enabled = false;
  bool irq_cpu_clock = false;    // $C001 bit 0: clocked by CPU cycles / 4
  bool irq_extra_clock = false;  // one more CPU-cycle clock due after a switch back to scanlines
  uint8_t irq_prescaler = 0;     // CPU cycles since the last CPU-cycle clock, 0-3
  uint8_t irq_delay = 0;         // cycles until a raised IRQ reaches the line; 0 none pending
  Presence irq_requested;

  Rambo1() = default;
  Rambo1(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void clock_scanline() override;
  void notify_cpu_cycle() override;
  // With the scanline clock and no IRQ on its way, no cycle changes anything.
  void notify_cpu_cycles(uint64_t count) override {
    if (irq_delay == 0 && !irq_cpu_clock && !irq_extra_clock) return;
    for (; count != 0; --count) notify_cpu_cycle();
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override {
    check.range("irq_prescaler", irq_prescaler, 0, 3);
    check.range("irq_delay", irq_delay, 0, kScanlineClockDelay);
  }

  template <class V>
  void fields(V& v) {
    v("bank_select", bank_select);
    v("regs", regs);
    v("irq_latch", irq_latch);
    v("irq_count", irq_count);
    v("irq_reload", irq_reload);
    v("irq_enabled", irq_enabled);
    v("irq_cpu_clock", irq_cpu_clock);
    v("irq_extra_clock", irq_extra_clock);
    v("irq_prescaler", irq_prescaler);
    v("irq_delay", irq_delay);
    v("irq_requested", irq_requested);
  }

 private:
  void set_pages(MemConfig& cfg) const;
  void clock_counter(uint8_t delay);
};
