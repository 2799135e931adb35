#pragma once
// Bandai FCG (mapper 16): one switchable 16 KB PRG page below a fixed last bank, eight 1 KB CHR
// pages, the mirroring, and a 16-bit down-counter IRQ clocked by the CPU. The register block
// answers at $6000-$600C (FCG-1/2) and at $8000-$800C (LZ93D50); submapper 5 decodes only the
// second. There is no PRG-RAM: $6000-$7FFF reads PRG-ROM at its own address as offset. The serial
// EEPROM is kept as an image that nothing reads or writes.
//
//   $x000-$x007  CHR bank at PPU $0000 + 1 KB x (address AND 7)
//   $x008        ....PPPP  PRG bank at $8000
//   $x009        ......MM  mirroring (0 vertical, 1 horizontal, 2 / 3 one-screen A / B)
//   $x00A        .......E  counter runs, acknowledges the IRQ; $800A also reloads it from the latch
//   $x00B        low byte  of the counter ($600B) or of the latch ($800B)
//   $x00C        high byte of the counter ($600C) or of the latch ($800C)
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct BandaiFCG final : Mapper {
  static constexpr std::string_view kTypeName = "BandaiFCG";
  static constexpr uint8_t kLz93d50Only = 5;  // the submapper without the $6000 block

  uint8_t submapper = 0;
  std::array<uint8_t, 256> eeprom{};
  bool irq_enabled = false;  // the counter runs
  uint16_t irq_count = 0;
  uint16_t irq_latch = 0;  // loaded into the counter by $800A
  Presence irq_requested;

  BandaiFCG() = default;
  BandaiFCG(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { step_irq_counter(); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  std::string_view type_name() const override { return kTypeName; }

  // One CPU cycle of the counter: a step that finds it at 0 raises the IRQ, and it keeps
  // counting down through the wrap.
  void step_irq_counter() {
    if (!irq_enabled) return;
    if (irq_count == 0) irq_requested.set();
    --irq_count;
  }
  // `cycles` steps at once: one of them finds 0 when there are more of them than the count.
  void run_irq_counter(uint64_t cycles) {
    if (!irq_enabled) return;
    if (cycles > irq_count) irq_requested.set();
    irq_count = uint16_t(irq_count - cycles);
  }

  template <class V>
  void fields(V& v) {
    v("submapper", submapper);
    v("eeprom", eeprom);
    v("irq_enabled", irq_enabled);
    v("irq_count", irq_count);
    v("irq_latch", irq_latch);
    v("irq_requested", irq_requested);
  }
};
