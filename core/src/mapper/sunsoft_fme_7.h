#pragma once
// Sunsoft FME-7 (mapper 69): a command / parameter register pair programs eight 1 KB CHR pages,
// three 8 KB PRG pages below a fixed last bank, an 8 KB page at $6000 that shows PRG-ROM or
// PRG-RAM, the mirroring, and a 16-bit down-counter IRQ clocked by the CPU. On the 5B the chip
// also holds a sound generator (mapper/psg_sunsoft_5b.h) behind $C000 / $E000.
//
//   $8000-$9FFF  ....CCCC  command for the next parameter writes
//   $A000-$BFFF  parameter:
//     0-7    CHR bank at PPU $0000 + 1 KB x command
//     8      ERPPPPPP  $6000 page: E: RAM enable, R: RAM (set) or ROM, P: bank
//     9-11   ..PPPPPP  PRG bank at $8000 / $A000 / $C000
//     12     ......MM  mirroring (0 vertical, 1 horizontal, 2 / 3 one-screen A / B)
//     13     C......I  C: counter runs, I: IRQ on wrap; any write acknowledges the IRQ
//     14/15  counter low / high byte
//   $C000-$DFFF  sound register select    $E000-$FFFF  sound register data
#include <cstdint>
#include <string_view>

#include "apu/expansion_mix.h"
#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mapper/psg_sunsoft_5b.h"
#include "mmu/banking.h"

struct SunsoftFME7 final : Mapper {
  // What the next parameter write loads. Chr and Prg1 carry the page they load.
  struct Command {
    enum class Kind : uint8_t { Chr, Prg0, Prg1, Nametbl, IrqCtrl, IrqLo, IrqHi };
    friend constexpr VariantNames<Kind, 7> variant_names(Kind) {
      return {"Chr", "Prg0", "Prg1", "Nametbl", "IrqCtrl", "IrqLo", "IrqHi"};
    }
    static constexpr bool carries_value(Kind k) { return k == Kind::Chr || k == Kind::Prg1; }

    Kind kind = Kind::Chr;
    uint8_t value = 0;  // the page: 0-7 for Chr, 0-2 for Prg1; 0 for the other kinds
    friend bool operator==(const Command&, const Command&) = default;
  };

  static constexpr std::string_view kTypeName = "SunsoftFME7";

  Command command;
  bool sram_banked = false;   // $6000 shows PRG-RAM rather than PRG-ROM
  bool sram_enabled = false;  // only read while sram_banked
  bool irq_enabled = false;
  bool irq_counter_enabled = false;
  Presence irq_requested;
  uint16_t irq_count = 0;
  PsgSunsoft5B psg;

  SunsoftFME7() = default;
  SunsoftFME7(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { step_irq_counter(); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  float get_sample() override { return psg.output() * expansion_mix::kSunsoft5BUnit; }
  SoundStretch sound_stretch() override { return {get_sample(), 0.0f, psg.cycles_before_change()}; }
  void run_sound(uint64_t cycles) override { psg.run(cycles); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  // One CPU cycle of the counter: the step that wraps it from 0 to $FFFF raises the IRQ.
  void step_irq_counter() {
    if (!irq_counter_enabled) return;
    if (irq_count-- == 0 && irq_enabled) irq_requested.set();
  }
  // `cycles` steps at once: they pass the wrap when there are more of them than the count.
  void run_irq_counter(uint64_t cycles) {
    if (!irq_counter_enabled) return;
    if (cycles > irq_count && irq_enabled) irq_requested.set();
    irq_count = uint16_t(irq_count - cycles);
  }

  template <class V>
  void fields(V& v) {
    v("command", command);
    v("sram_banked", sram_banked);
    v("sram_enabled", sram_enabled);
    v("irq_enabled", irq_enabled);
    v("irq_counter_enabled", irq_counter_enabled);
    v("irq_requested", irq_requested);
    v("irq_count", irq_count);
    // States written before the sound was emulated lack it: it then starts from power-up.
    AddedField psg_field{psg};
    v("psg", psg_field);
  }

 private:
  void write_parameter(MemConfig& cfg, uint8_t value);
  void select_6000_page(MemConfig& cfg, uint8_t value);
};
