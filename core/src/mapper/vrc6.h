#pragma once
// Konami VRC6 (mapper 24 = VRC6a, 26 = VRC6b, which swaps address lines A0 and A1): a 16 KB and
// an 8 KB PRG page below the fixed last 8 KB, eight CHR registers shown as 1 KB or 2 KB pages,
// nametables from CIRAM or CHR-ROM, the Konami IRQ counter, and three sound channels.
//
//   $8000     16 KB PRG bank at $8000          $C000     8 KB PRG bank at $C000
//   $9000-2   pulse 1    $A000-2   pulse 2     $B000-2   sawtooth  (mapper/vrc6_sound.h)
//   $9003     .....FFH   F: frequency scale (bit 2: period >> 8, bit 1: >> 4), H: halt sound
//   $B003     W.LSNNMM   M: CHR mode, N / L: nametable arrangement and 2 KB page A10,
//                        S: nametables from CHR-ROM, W: PRG-RAM enable (stored only)
//   $D000-3   R0-R3      $E000-3   R4-R7       CHR registers
//   $F000     IRQ latch  $F001     IRQ control $F002     IRQ acknowledge
// Within each 4 KB area only the two select lines decode the register.
#include <array>
#include <cstdint>
#include <string_view>

#include "apu/expansion_mix.h"
#include "cart/cart_header.h"
#include "mapper/konami_irq.h"
#include "mapper/mapper.h"
#include "mapper/vrc6_sound.h"
#include "mmu/banking.h"

struct VRC6 final : Mapper {
  enum class ChrMode : uint8_t { Bank1kb = 0, Bank2kb = 1, BankMixed = 2 };
  enum class NametblSrc : uint8_t { CiRam = 0, ChrRom = 1 };
  friend constexpr VariantNames<ChrMode, 3> variant_names(ChrMode) {
    return {"Bank1kb", "Bank2kb", "BankMixed"};
  }
  friend constexpr VariantNames<NametblSrc, 2> variant_names(NametblSrc) {
    return {"CiRam", "ChrRom"};
  }

  static constexpr std::string_view kTypeName = "VRC6";

  uint16_t mapper = 0;                    // 24 or 26
  Banking vram_chrrom_banks;              // nametables from CHR-ROM: four 1 KB pages at $2000
  Banking vram_ciram_banks;               // nametables from CIRAM: four 1 KB pages at $2000
  std::array<uint64_t, 8> chr_selects{};  // R0-R7
  KonamiIrq irq;
  ChrMode chr_mode = ChrMode::Bank1kb;
  NametblSrc nametbl_src = NametblSrc::CiRam;
  uint8_t nametbl_mode = 0;  // $B003 AND $2F
  bool chr_latch = false;    // $B003 bit 5
  bool sram_enabled = false;
  bool apu_halted = true;
  bool apu_freq16 = false;
  bool apu_freq256 = false;
  PulseVRC6 pulse1;
  PulseVRC6 pulse2;
  SawtoothVRC6 sawtooth;

  VRC6() = default;
  VRC6(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr < 0x2000) return PpuTarget::chr(cfg.chr.translate(addr));
    if (nametbl_src == NametblSrc::ChrRom) return PpuTarget::chr(vram_chrrom_banks.translate(addr));
    return PpuTarget::ciram(vram_ciram_banks.translate(addr));
  }
  bool poll_irq() override { return irq.asserted(); }
  void notify_cpu_cycle() override;
  void notify_cpu_cycles(uint64_t count) override;
  // The halt bit freezes the channels; it does not silence them.
  float get_sample() override {
    return float(pulse1.output() + pulse2.output() + sawtooth.output()) * expansion_mix::kVrc6Step;
  }
  SoundStretch sound_stretch() override;
  void run_sound(uint64_t cycles) override { clock_channels(cycles); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("mapper", mapper);
    v("vram_chrrom_banks", vram_chrrom_banks);
    v("vram_ciram_banks", vram_ciram_banks);
    v("chr_selects", chr_selects);
    v("irq", irq);
    v("chr_mode", chr_mode);
    v("nametbl_src", nametbl_src);
    v("nametbl_mode", nametbl_mode);
    v("chr_latch", chr_latch);
    v("sram_enabled", sram_enabled);
    v("apu_halted", apu_halted);
    v("apu_freq16", apu_freq16);
    v("apu_freq256", apu_freq256);
    v("pulse1", pulse1);
    v("pulse2", pulse2);
    v("sawtooth", sawtooth);
  }

 private:
  static void write_pulse(PulseVRC6& pulse, unsigned reg, uint8_t value);
  void write_sawtooth(unsigned reg, uint8_t value);
  void write_frequency_scale(uint8_t value);
  void write_ppu_mode(MemConfig& cfg, uint8_t value);
  void update_chr(MemConfig& cfg);
  void clock_channels(uint64_t count);
  void arrange_nametables();
  void show_nametables(MemConfig& cfg) const;
};
