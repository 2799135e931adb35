#pragma once
// Jaleco SS 88006 (mapper 18): three switchable 8 KB PRG pages below a fixed last bank, eight
// 1 KB CHR pages, switchable mirroring, 8 KB PRG-RAM with chip and write enables, and a 16-bit
// down-counter IRQ clocked by the CPU whose counting field can be cut to 12, 8 or 4 bits. Every
// bank number is written a nibble at a time: the even address takes bits 3-0, the odd one 7-4.
//
// Registers (address AND $F003, data bits 3-0 only):
//   $8000/$8001  PRG bank at $8000        $8002/$8003  PRG bank at $A000
//   $9000/$9001  PRG bank at $C000        $9002        bit 0 PRG-RAM on, bit 1 writes allowed
//   $A000-$D003  CHR bank of page (address - $A000) / $1000 * 2 + bit 1, nibble by bit 0
//   $E000-$E003  reload value, nibbles 0-3
//   $F000        counter = reload value, acknowledge
//   $F001        bit 0 count, bits 1-3 width 12 / 8 / 4 (the highest set wins), acknowledge
//   $F002        mirroring: 0 horizontal, 1 vertical, 2 / 3 one-screen A / B
//   $F003        speech chip (its samples sit in the chip's own ROM; not emulated)
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct JalecoSS88006 final : Mapper {
  static constexpr std::string_view kTypeName = "JalecoSS88006";

  std::array<uint8_t, 3> prg_banks{};  // 8 KB banks at $8000, $A000, $C000
  std::array<uint8_t, 8> chr_banks{};  // 1 KB banks
  bool sram_enabled = false;
  bool sram_writable = false;
  uint16_t irq_reload = 0;
  uint16_t irq_count = 0;
  uint8_t irq_control = 0;  // $F001: bit 0 counting, bits 1-3 the width
  Presence irq_requested;

  JalecoSS88006() = default;
  JalecoSS88006(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { run_irq_counter(1); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  uint64_t cycles_until_irq() const override {
    if (irq_requested.is_present() || !(irq_control & 0x01)) return kIrqSteady;
    return irq_count & counting_mask();
  }
  std::string_view type_name() const override { return kTypeName; }

  // The bits of the counter that count: 4, 8, 12 or all 16.
  uint16_t counting_mask() const {
    if (irq_control & 0x08) return 0x000F;
    if (irq_control & 0x04) return 0x00FF;
    if (irq_control & 0x02) return 0x0FFF;
    return 0xFFFF;
  }
  // `cycles` decrements of the counting field. The IRQ comes from the borrow, when the field
  // passes from 0 to all ones; the held bits above it never change.
  void run_irq_counter(uint64_t cycles) {
    if (!(irq_control & 0x01)) return;
    const uint16_t mask = counting_mask();
    const uint16_t field = irq_count & mask;
    if (cycles > field) irq_requested.set();
    irq_count = uint16_t((irq_count & ~mask) | (uint16_t(field - cycles) & mask));
  }

  template <class V>
  void fields(V& v) {
    v("prg_banks", prg_banks);
    v("chr_banks", chr_banks);
    v("sram_enabled", sram_enabled);
    v("sram_writable", sram_writable);
    v("irq_reload", irq_reload);
    v("irq_count", irq_count);
    v("irq_control", irq_control);
    v("irq_requested", irq_requested);
  }

 private:
  void write_nibble(uint8_t& bank, uint16_t addr, uint8_t value);
};
