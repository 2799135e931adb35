#pragma once
// Konami VRC7 (mapper 85): three switchable 8 KB PRG pages below the fixed last bank, eight 1 KB
// CHR pages, the nametable arrangement, the Konami IRQ counter and the FM sound chip
// (mapper/fm_vrc7.h).
//
//   $8000  PRG $8000    $8008 / $8010  PRG $A000    $9000  PRG $C000      (6 bits each)
//   $A000-$D000  CHR pages 0, 2, 4, 6; the same plus $08 / $10: pages 1, 3, 5, 7 (8 bits)
//   $9010 / $9030  sound register number / data (CPU address line A5 is the chip's A0)
//   $E000  WS....MM  M: 0 vertical, 1 horizontal, 2 one-screen A, 3 one-screen B,
//                    S: sound chip held in reset, W: PRG-RAM enable, stored only
//   $E008 / $E010  IRQ latch    $F000  IRQ control    $F008 / $F010  IRQ acknowledge
// The second register of each pair answers at $x008 on VRC7b boards and $x010 on VRC7a; only
// these exact addresses respond.
#include <cstdint>
#include <string_view>

#include "apu/expansion_mix.h"
#include "cart/cart_header.h"
#include "mapper/fm_vrc7.h"
#include "mapper/konami_irq.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct VRC7 final : Mapper {
  static constexpr std::string_view kTypeName = "VRC7";

  KonamiIrq irq;
  bool sram_enabled = false;
  FmVRC7 fm;

  VRC7() = default;
  VRC7(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq.asserted(); }
  void notify_cpu_cycle() override { irq.step(); }
  void notify_cpu_cycles(uint64_t count) override { irq.run(count); }
  float get_sample() override { return fm.output() * expansion_mix::kVrc7Step; }
  // The output runs along a line from one FM sample to the next.
  SoundStretch sound_stretch() override {
    return {get_sample(), fm.slope() * expansion_mix::kVrc7Step, fm.cycles_along_line()};
  }
  void run_sound(uint64_t cycles) override { fm.run(cycles); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override {
    check.record("irq", irq);
    check.record("fm", fm);
  }

  template <class V>
  void fields(V& v) {
    v("irq", irq);
    v("sram_enabled", sram_enabled);
    // States written before the sound chip was emulated lack it: it then starts from power-up.
    AddedField fm_field{fm};
    v("fm", fm_field);
  }
};
