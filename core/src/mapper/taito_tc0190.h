#pragma once
// Taito TC0190 (mapper 33) and TC0690 (mapper 48): two switchable 8 KB PRG pages below the fixed
// second-last and last banks, two 2 KB and four 1 KB CHR pages. The TC0190 has its mirroring bit
// in the first PRG register; the TC0690 moves it to $E000 and adds a scanline IRQ counter like
// the MMC3's whose IRQ reaches the CPU some cycles late.
//
//   $8000        bits 5-0 PRG bank at $8000; TC0190: bit 6 mirroring (0 vertical, 1 horizontal)
//   $8001        bits 5-0 PRG bank at $A000
//   $8002/$8003  2 KB CHR bank at $0000 / $0800, counted in 2 KB units
//   $A000-$A003  1 KB CHR bank at $1000 / $1400 / $1800 / $1C00
// TC0690 only (address AND $E003):
//   $C000        latch = value XOR $FF       $C001  reload on the next clock, acknowledge
//   $C002        IRQ enable                  $C003  IRQ disable, acknowledge
//   $E000        bit 6 mirroring (0 vertical, 1 horizontal)
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct TaitoTC0190 final : Mapper {
  static constexpr std::string_view kTypeName = "TaitoTC0190";

  TaitoTC0190() = default;
  TaitoTC0190(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  // The bank registers both chips share, at address AND $A003.
  static void write_bank(MemConfig& cfg, uint16_t reg, uint8_t value);

  template <class V>
  void fields(V&) {}
};

struct TaitoTC0690 final : Mapper {
  static constexpr std::string_view kTypeName = "TaitoTC0690";
  // The line clock starts the delay that CPU cycles count down, so their order within a tick
  // decides when the IRQ comes: the bus counts the earlier cycles before each clock's dots.
  // CPU cycles from the counter reaching 0 to the IRQ line. The chip is known to be late; the
  // games disagree on how late (one wants about 6 cycles, two others 21-22). 21 suits the two,
  // and leaves the one with a line of shake rather than a broken split.
  static constexpr uint8_t kIrqDelay = 21;

  uint8_t irq_latch = 0;  // as written, inverted
  uint8_t irq_count = 0;
  bool irq_reload = false;
  bool irq_enabled = false;
  uint8_t irq_delay = 0;  // cycles left until a raised IRQ reaches the line; 0 none pending
  Presence irq_requested;

  TaitoTC0690() = default;
  TaitoTC0690(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void clock_scanline() override;
  void notify_cpu_cycle() override { run_irq_delay(1); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_delay(count); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override {
    check.range("irq_delay", irq_delay, 0, kIrqDelay);
  }

  void run_irq_delay(uint64_t cycles) {
    if (irq_delay == 0) return;
    if (cycles < irq_delay) {
      irq_delay = uint8_t(irq_delay - cycles);
      return;
    }
    irq_delay = 0;
    irq_requested.set();
  }

  template <class V>
  void fields(V& v) {
    v("irq_latch", irq_latch);
    v("irq_count", irq_count);
    v("irq_reload", irq_reload);
    v("irq_enabled", irq_enabled);
    v("irq_delay", irq_delay);
    v("irq_requested", irq_requested);
  }
};
