#pragma once
// Namco 129 / 163 (mapper 19): three switchable 8 KB PRG pages below a fixed last bank, and
// twelve 1 KB PPU pages (eight pattern pages, four nametable pages) that each show a CHR-ROM
// bank or one of the two nametable-RAM pages. A 15-bit up-counter clocked by the CPU raises the
// IRQ. The 163 adds up to eight wavetable sound channels (mapper/wavetable_n163.h).
//
//   $4800-$4FFF  r/w  sound RAM data port
//   $5000-$57FF  r/w  IRQ counter bits 0-7; a write acknowledges the IRQ
//   $5800-$5FFF  r/w  EHHHHHHH  E: IRQ enable, H: counter bits 8-14; a write acknowledges
//   $8000-$BFFF       pattern pages 0-7 (2 KB apart): CHR bank, or nametable RAM page
//                     (value AND 1) for values $E0+ when $E800 enables it for that half
//   $C000-$DFFF       nametable pages 0-3: CHR bank below $E0, nametable RAM (value AND 1) above
//   $E000-$E7FF       .SPPPPPP  S: sound disable (the channels neither update nor sound; whether
//                     the chip only mutes them is not known), P: PRG bank at $8000
//   $E800-$EFFF       HLPPPPPP  H / L: no nametable RAM in $1000 / $0000, P: PRG bank at $A000
//   $F000-$F7FF       ..PPPPPP  PRG bank at $C000
//   $F800-$FFFF       sound RAM address port; also PRG-RAM write protection (stored as
//                     cleared, never applied)
#include <array>
#include <cstdint>
#include <string_view>

#include "apu/expansion_mix.h"
#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mapper/wavetable_n163.h"
#include "mmu/banking.h"

struct Namco129_163 final : Mapper {
  // What one 1 KB page of PPU $0000-$2FFF shows.
  enum class ChrTarget : uint8_t { Chr = 0, Ciram0 = 1, Ciram1 = 2 };
  friend constexpr VariantNames<ChrTarget, 3> variant_names(ChrTarget) {
    return {"Chr", "Ciram0", "Ciram1"};
  }

  static constexpr std::string_view kTypeName = "Namco129_163";
  static constexpr uint16_t kIrqCounterEnd = 0x7FFF;  // the 15-bit counter stops here

  uint16_t irq_value = 0;  // 15 bits
  bool irq_enabled = false;
  Presence irq_requested;
  std::array<ChrTarget, 12> chr_selects{};
  bool chrram0_enabled = false;  // $E0+ selects nametable RAM in pattern pages 0-3
  bool chrram1_enabled = false;  // the same for pages 4-7
  std::array<bool, 4> exram_write_enabled{};
  bool apu_enabled = false;
  uint8_t submapper = 0;  // the header's: it names the cartridge's sound level
  WavetableN163 sound;

  Namco129_163() = default;
  Namco129_163(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  uint8_t cpu_read(uint16_t addr) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { step_irq_counter(); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  float get_sample() override {
    return apu_enabled ? sound.output() * expansion_mix::n163_step(submapper) : 0.0f;
  }
  // The output moves only when a channel is updated, once every 15 cycles.
  SoundStretch sound_stretch() override {
    return {get_sample(), 0.0f, apu_enabled ? sound.cycles_before_update() : SoundStretch::kHolds};
  }
  void run_sound(uint64_t cycles) override {
    if (apu_enabled) sound.run(cycles);
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override {
    check.range("irq_value", irq_value, 0, kIrqCounterEnd);
    check.record("sound", sound);
  }

  // One CPU cycle of the counter: it counts only while enabled and holds at $7FFF, where it
  // raises the IRQ.
  void step_irq_counter() {
    if (!irq_enabled || irq_value >= kIrqCounterEnd) return;
    if (++irq_value == kIrqCounterEnd) irq_requested.set();
  }
  // `cycles` steps at once: the counter climbs to $7FFF at most.
  void run_irq_counter(uint64_t cycles) {
    if (!irq_enabled || irq_value >= kIrqCounterEnd) return;
    if (cycles < uint64_t(kIrqCounterEnd - irq_value)) {
      irq_value = uint16_t(irq_value + cycles);
      return;
    }
    irq_value = kIrqCounterEnd;
    irq_requested.set();
  }

  template <class V>
  void fields(V& v) {
    v("irq_value", irq_value);
    v("irq_enabled", irq_enabled);
    v("irq_requested", irq_requested);
    v("chr_selects", chr_selects);
    v("chrram0_enabled", chrram0_enabled);
    v("chrram1_enabled", chrram1_enabled);
    v("exram_write_enabled", exram_write_enabled);
    v("apu_enabled", apu_enabled);
    // States written before the sound was emulated lack these: the sound then starts from
    // power-up at the common level.
    AddedField submapper_field{submapper};
    v("submapper", submapper_field);
    AddedField sound_field{sound};
    v("sound", sound_field);
  }

 private:
  void select_ppu_page(MemConfig& cfg, uint64_t page, uint8_t value);
};
