#pragma once
// Konami VRC3 (mapper 73): one switchable 16 KB PRG page below the fixed last bank, unbanked
// CHR, and a CPU-cycle IRQ counter of its own, 16 bits wide or counting only its low byte. The
// counter is kept in the Konami IRQ record's fields (the prescaler is set and never used).
//
//   $8000 / $9000 / $A000 / $B000  ....LLLL  IRQ latch bits 0-3 / 4-7 / 8-11 / 12-15
//   $C000  .....MEA  IRQ control as on the other Konami boards, M: 8-bit counting
//   $D000  IRQ acknowledge
//   $F000  .....PPP  PRG bank at $8000
// Only the top four address bits decode a register.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/konami_irq.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct VRC3 final : Mapper {
  static constexpr std::string_view kTypeName = "VRC3";

  KonamiIrq irq;

  VRC3() = default;
  VRC3(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq.asserted(); }
  void notify_cpu_cycle() override { step_irq(); }
  void notify_cpu_cycles(uint64_t count) override { run_irq(count); }
  // The step that finds the counting bits all ones raises the request.
  uint64_t cycles_until_irq() const override {
    if (!irq.enabled || irq.asserted()) return kIrqSteady;
    const uint16_t full = irq.mode == KonamiIrq::IrqMode::Mode1 ? 0x00FF : 0xFFFF;
    return uint64_t(full - (irq.count & full));
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.record("irq", irq); }

  template <class V>
  void fields(V& v) {
    v("irq", irq);
  }

 private:
  // One CPU cycle. In 8-bit mode (Mode1) only the low byte counts and reloads.
  void step_irq() {
    if (!irq.enabled) return;
    const bool low_byte_only = irq.mode == KonamiIrq::IrqMode::Mode1;
    const uint16_t full = low_byte_only ? 0x00FF : 0xFFFF;
    if ((irq.count & full) == full) {
      irq.count = low_byte_only ? uint16_t((irq.count & 0xFF00) | (irq.latch & 0x00FF)) : irq.latch;
      irq.requested.set();
    } else {
      ++irq.count;
    }
  }
  // `cycles` steps at once; in 8-bit mode the high byte stays as it is.
  void run_irq(uint64_t cycles) {
    if (!irq.enabled) return;
    const bool low_byte_only = irq.mode == KonamiIrq::IrqMode::Mode1;
    const uint16_t full = low_byte_only ? 0x00FF : 0xFFFF;
    const auto next = KonamiIrq::count_up_by(irq.count & full, irq.latch & full, full, cycles);
    irq.count = uint16_t((irq.count & ~full) | next.value);
    if (next.overflowed) irq.requested.set();
  }
};
