#pragma once
// Irem H3001 (mapper 65): three switchable 8 KB PRG pages below a fixed last bank, eight 1 KB
// CHR pages, switchable mirroring and a 16-bit down-counter IRQ clocked by the CPU that stops
// at 0.
//
// Registers (address AND $F007):
//   $8000 / $A000 / $C000  PRG bank at $8000 / $A000 / $C000
//   $9001        bits 7-6 mirroring: 00 vertical, 10 horizontal, x1 one-screen A
//   $9003        bit 7 IRQ counting, acknowledge
//   $9004        counter = reload value, acknowledge
//   $9005 / $9006  reload value high / low byte
//   $B000-$B007  CHR bank of page (address AND 7)
// A layout bit at $9000 bit 7 (documented later) would swap $8000 and $C000 like the VRC4's. The
// games run with three plain registers as long as they start as $00, $01, $FE; the bit is not
// modelled.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct IremH3001 final : Mapper {
  static constexpr std::string_view kTypeName = "IremH3001";

  bool irq_enabled = false;
  uint16_t irq_count = 0;
  uint16_t irq_reload = 0;
  Presence irq_requested;

  IremH3001() = default;
  IremH3001(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { run_irq_counter(1); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  uint64_t cycles_until_irq() const override {
    if (irq_requested.is_present() || !irq_enabled || irq_count == 0) return kIrqSteady;
    return irq_count - 1u;
  }
  std::string_view type_name() const override { return kTypeName; }

  // The counter steps down once per cycle while enabled and stays at 0: the step that reaches 0
  // raises the IRQ, and no later step counts until $9004 reloads it.
  void run_irq_counter(uint64_t cycles) {
    if (!irq_enabled || irq_count == 0) return;
    if (cycles >= irq_count) {
      irq_count = 0;
      irq_requested.set();
      return;
    }
    irq_count = uint16_t(irq_count - cycles);
  }

  template <class V>
  void fields(V& v) {
    v("irq_enabled", irq_enabled);
    v("irq_count", irq_count);
    v("irq_reload", irq_reload);
    v("irq_requested", irq_requested);
  }
};
