#pragma once
// MMC5 (mapper 5): PRG-ROM and PRG-RAM in 8 KB slots over $6000-$FFFF in four modes, two CHR
// bank sets (sprites, and the background of 8x16-sprite games) in four modes, 1 KB of ExRAM (a
// fourth nametable, extended attributes or plain RAM), a source per nametable with a fill mode,
// a scanline counter with its IRQ, an 8 x 8 bit multiplier, two pulse channels of its own and
// an 8-bit PCM channel (mapper/pcm_mmc5.h).
// It learns what the PPU fetches from the PPU's notifications.
//
// Registers, all in $5000-$5FFF (nothing answers in $8000-$FFFF):
//   $5000/02/03, $5004/06/07  pulse 1, 2 as $4000/02/03 (no sweep)   $5015  length enables
//   $5010  PCM mode and IRQ enable (write) / PCM IRQ (read)   $5011  PCM level
//   $5100  PRG mode   $5101  CHR mode   $5102 / $5103  PRG-RAM write locks ($02, $01 unlock)
//   $5104  ExRAM mode   $5105  nametable sources, 2 bits each   $5106 / $5107  fill tile, palette
//   $5113  $6000 RAM bank   $5114-$5116  bank, bit 7 ROM / RAM   $5117  $E000 ROM bank
//   $5120-$5127  sprite CHR   $5128-$512B  background CHR   $5130  extended-attribute CHR bits
//   $5203  IRQ scanline compare   $5204  IRQ enable (write) / pending, in frame (read)
//   $5205 / $5206  factors (write) / product low, high (read)   $5C00-$5FFF  ExRAM
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "apu/pulse/pulse.h"
#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mapper/pcm_mmc5.h"
#include "mmu/banking.h"

struct MMC5 final : Mapper {
  enum class PrgMode : uint8_t { Bank32kb = 0, Bank16kb = 1, BankMixed = 2, Bank8kb = 3 };
  enum class ChrMode : uint8_t { Bank8kb = 0, Bank4kb = 1, Bank2kb = 2, Bank1kb = 3 };
  enum class ExRamMode : uint8_t { Nametbl = 0, NametblEx = 1, CpuReadWrite = 2, CpuReadOnly = 3 };
  enum class NametblMapping : uint8_t { CiRam0 = 0, CiRam1 = 1, ExRam = 2, FillMode = 3 };
  enum class AccessTarget : uint8_t { Prg = 0, SRam = 1 };
  friend constexpr VariantNames<PrgMode, 4> variant_names(PrgMode) {
    return {"Bank32kb", "Bank16kb", "BankMixed", "Bank8kb"};
  }
  friend constexpr VariantNames<ChrMode, 4> variant_names(ChrMode) {
    return {"Bank8kb", "Bank4kb", "Bank2kb", "Bank1kb"};
  }
  friend constexpr VariantNames<ExRamMode, 4> variant_names(ExRamMode) {
    return {"Nametbl", "NametblEx", "CpuReadWrite", "CpuReadOnly"};
  }
  friend constexpr VariantNames<NametblMapping, 4> variant_names(NametblMapping) {
    return {"CiRam0", "CiRam1", "ExRam", "FillMode"};
  }
  friend constexpr VariantNames<AccessTarget, 2> variant_names(AccessTarget) {
    return {"Prg", "SRam"};
  }
  using PrgSelect = std::pair<AccessTarget, uint64_t>;  // target and 8 KB bank

  static constexpr std::string_view kTypeName = "MMC5";
  // The sound's own frame clock: envelopes and length counters step every 7,458 CPU cycles.
  static constexpr uint64_t kSoundFrameLastCycle = 7457;

  bool ppu_spr_16 = false;   // $2000 bit 5: 8x16 sprites
  bool ppu_data_sub = true;  // rendering enabled, as last notified
  PpuState ppu_state = PpuState::Vblank;
  PrgMode prg_mode = PrgMode::Bank8kb;
  // $5113-$5117. $6000-$7FFF is always PRG-RAM and $E000-$FFFF always ROM on the chip.
  std::array<PrgSelect, 5> prg_selects = {
      {{AccessTarget::SRam, 0}, {}, {}, {}, {AccessTarget::Prg, 255}}};
  bool sram_write_lock1 = false;
  bool sram_write_lock2 = false;
  ChrMode chr_mode = ChrMode::Bank1kb;
  std::array<uint8_t, 12> chr_selects{};  // $5120-$512B
  Banking spr_banks;                      // eight 1 KB pages over CHR: the sprite set
  Banking bg_banks;                       // eight 1 KB pages over CHR: the background set
  bool last_selected_bg_regs = false;     // the background set was written last (8x16 only)
  uint8_t chr_select_hi = 0;              // $5130 bits 0-1: 256 KB block of attribute CHR
  ExRamMode exram_mode = ExRamMode::CpuReadOnly;
  std::array<uint8_t, 1024> exram{};
  Banking ex_attr_bank;            // one 4 KB page over CHR; kept in the state, read by nothing
  uint64_t last_nametbl_addr = 0;  // the last tile fetch's nametable address (extended mode)
  std::array<NametblMapping, 4> nametbls_mapping{};
  uint8_t fill_mode_tile_id = 0;
  uint8_t fill_mode_palette_id = 0;  // 0-3
  bool irq_enabled = false;
  bool irq_pending = false;  // the line compare matched ($5204 bit 7)
  Presence irq_requested;
  uint8_t irq_value = 0;  // $5203
  uint8_t irq_count = 0;
  bool ppu_in_frame = false;                    // $5204 bit 6
  Mirroring mirroring = Mirroring::Horizontal;  // kept in the state, used by nothing
  uint8_t multiplicand = 0;
  uint8_t multiplier = 0;
  Pulse pulse1;
  Pulse pulse2;
  uint64_t cycles = 0;  // CPU cycles into the sound frame, 0-7457
  PcmMMC5 pcm;
  // Not saved: a fill-mode nametable as the fetches read it, for the PPU's page table.
  std::array<uint8_t, 1024> fill_page{};

  MMC5() = default;
  MMC5(const CartHeader& header, MemConfig& cfg);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  bool prg_reads_plain(uint16_t first, uint16_t size) const override;
  uint8_t cpu_read(uint16_t addr) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override;
  FetchPage fetch_page(const MemConfig& cfg, PpuState phase, unsigned page) override;
  PpuNoteEvents ppu_note_events() const override;
  uint8_t ppu_read(uint64_t key) override { return exram[key & 0x3FF]; }
  void ppu_write(uint64_t key, uint8_t value) override { exram[key & 0x3FF] = value; }
  // The scanline IRQ and the PCM's share the cartridge's line.
  bool poll_irq() override { return irq_requested.is_present() || pcm.irq_line(); }
  void notify_prg_read(uint16_t addr, uint8_t value) override { pcm.notify_prg_read(addr, value); }
  bool sound_hears_prg_read(uint16_t addr) const override { return pcm.hears_prg_read(addr); }
  float get_sample() override;
  SoundStretch sound_stretch() override;
  void run_sound(uint64_t cycles) override;
  void notify_ppuctrl(uint8_t value) override { ppu_spr_16 = (value & 0x20) != 0; }
  void notify_ppumask(uint8_t value) override;
  void notify_ppu_state(PpuState state) override;
  void notify_new_scanline() override;
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("ppu_spr_16", ppu_spr_16);
    v("ppu_data_sub", ppu_data_sub);
    v("ppu_state", ppu_state);
    v("prg_mode", prg_mode);
    v("prg_selects", prg_selects);
    v("sram_write_lock1", sram_write_lock1);
    v("sram_write_lock2", sram_write_lock2);
    v("chr_mode", chr_mode);
    v("chr_selects", chr_selects);
    v("spr_banks", spr_banks);
    v("bg_banks", bg_banks);
    v("last_selected_bg_regs", last_selected_bg_regs);
    v("chr_select_hi", chr_select_hi);
    v("exram_mode", exram_mode);
    v("exram", exram);
    v("ex_attr_bank", ex_attr_bank);
    v("last_nametbl_addr", last_nametbl_addr);
    v("nametbls_mapping", nametbls_mapping);
    v("fill_mode_tile_id", fill_mode_tile_id);
    v("fill_mode_palette_id", fill_mode_palette_id);
    v("irq_enabled", irq_enabled);
    v("irq_pending", irq_pending);
    v("irq_requested", irq_requested);
    v("irq_value", irq_value);
    v("irq_count", irq_count);
    v("ppu_in_frame", ppu_in_frame);
    v("mirroring", mirroring);
    v("multiplicand", multiplicand);
    v("multiplier", multiplier);
    v("pulse1", pulse1);
    v("pulse2", pulse2);
    v("cycles", cycles);
    // States written before the PCM channel was emulated lack it: it then starts from power-up.
    AddedField pcm_field{pcm};
    v("pcm", pcm_field);
  }

 private:
  // CPU side (mmc5.cpp).
  AccessTarget slot_target(uint64_t slot) const;
  uint64_t slot_bank(uint64_t slot) const;
  static std::optional<uint64_t> ram_page(uint64_t ram_bytes, uint64_t bank);
  void update_prg(MemConfig& cfg);
  void update_chr();
  void write_nametable_sources(MemConfig& cfg, uint8_t value);
  uint8_t read_irq_status();
  void end_frame();
  // PPU side (mmc5_ppu.cpp).
  uint64_t pattern_offset(uint16_t addr) const;
  PpuTarget map_nametable(MemConfig& cfg, uint16_t addr);
  uint8_t extended_attribute() const { return exram[(last_nametbl_addr - 0x2000) & 0x3FF]; }
  // Sound (mmc5_sound.cpp): one CPU cycle of the pulse timers and the sound frame clock.
  void step_sound();
  // Calls of step_sound before the one whose pulse timer call changes the pulse's output.
  uint64_t steps_before_pulse_change(const Pulse& pulse) const;
  void write_sound(uint16_t addr, uint8_t value);
};
