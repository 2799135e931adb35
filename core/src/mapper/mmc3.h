#pragma once
// MMC3 (mapper 4): 8 KB PRG pages, 1 KB / 2 KB CHR pages, switchable mirroring and a scanline
// IRQ counter.
//
// Writes to $8000-$FFFF, split by address bit 0:
//   $8000 even  bank select: bits 0-2 register, bit 6 PRG mode, bit 7 CHR mode
//   $8001 odd   bank data for the selected register
//   $A000 even  mirroring: bit 0 set horizontal, clear vertical (not on four-screen boards)
//   $A001 odd   PRG-RAM protect: bit 7 read enable, bit 6 write protect (stored, never applied)
//   $C000 even  IRQ latch            $C001 odd  reload the counter on the next clock
//   $E000 even  IRQ disable + ack    $E001 odd  IRQ enable
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct MMC3 final : Mapper {
  // When a counter clock asserts the IRQ: the later chips (and the MMC6) whenever the counter is
  // 0 after the clock; the early MMC3A only if it got there by counting down from non-zero or by
  // a requested reload, so a latch of 0 gives one IRQ after a $C001 write instead of one a line.
  enum class IrqRule : uint8_t { ZeroAfterClock, ZeroByCountOrReload };
  enum class PrgMode : uint8_t { FixLastPages = 0, FixFirstPages = 1 };
  enum class ChrMode : uint8_t { BiggerFirst = 0, BiggerLast = 1 };
  friend constexpr VariantNames<PrgMode, 2> variant_names(PrgMode) {
    return {"FixLastPages", "FixFirstPages"};
  }
  friend constexpr VariantNames<ChrMode, 2> variant_names(ChrMode) {
    return {"BiggerFirst", "BiggerLast"};
  }

  static constexpr std::string_view kTypeName = "MMC3";

  uint8_t reg_select = 0;  // 0-7
  PrgMode prg_mode = PrgMode::FixLastPages;
  ChrMode chr_mode = ChrMode::BiggerFirst;
  Mirroring mirroring = Mirroring::Horizontal;
  bool sram_read_enabled = false;
  bool sram_write_enabled = false;
  uint8_t irq_count = 0;
  uint8_t irq_latch = 0;
  bool irq_reload = false;
  bool irq_enabled = false;
  Presence irq_requested;

  MMC3() = default;
  MMC3(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  void clock_scanline() override { clock_counter(IrqRule::ZeroAfterClock); }
  // A clock that finds the counter at 0 or a reload requested loads the latch; every other one
  // counts down, and the one that leaves 0 raises the IRQ.
  uint64_t scanline_clocks_until_irq() const override {
    if (!irq_enabled || irq_requested.is_present()) return kIrqSteady;
    return irq_count == 0 || irq_reload ? irq_latch : irq_count - 1u;
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.range("reg_select", reg_select, 0, 7); }

  // One clock of the scanline counter under the chip's IRQ rule.
  void clock_counter(IrqRule rule);

  template <class V>
  void fields(V& v) {
    v("reg_select", reg_select);
    v("prg_mode", prg_mode);
    v("chr_mode", chr_mode);
    v("mirroring", mirroring);
    v("sram_read_enabled", sram_read_enabled);
    v("sram_write_enabled", sram_write_enabled);
    v("irq_count", irq_count);
    v("irq_latch", irq_latch);
    v("irq_reload", irq_reload);
    v("irq_enabled", irq_enabled);
    v("irq_requested", irq_requested);
  }

 private:
  void select_bank(MemConfig& cfg, uint8_t value);
  void write_bank_data(MemConfig& cfg, uint8_t value);
  void write_mirroring(MemConfig& cfg, uint8_t value);
};
