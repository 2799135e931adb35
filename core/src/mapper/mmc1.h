#pragma once
// MMC1 (mapper 1): 16 KB or 32 KB PRG banking, 4 KB or 8 KB CHR banking and the nametable
// arrangement, programmed through a 5-bit serial port. On 512 KB boards the CHR registers also
// pick the outer 256 KB PRG half and, with 16 KB or 32 KB of PRG-RAM, the 8 KB SRAM bank.
//
// Writes to $8000-$FFFF, one bit (value bit 0) per write; the fifth write's address picks:
//   $8000-$9FFF  control   bits 0-1 mirroring, bits 2-3 PRG mode, bit 4 CHR 4 KB mode
//   $A000-$BFFF  CHR register 0
//   $C000-$DFFF  CHR register 1
//   $E000-$FFFF  PRG register (bits 0-3)
// A write with value bit 7 set clears the port and fixes the last PRG page.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct MMC1 final : Mapper {
  enum class PrgMode : uint8_t { Bank32kb = 0, FixFirstPage = 1, FixLastPage = 2 };
  enum class ChrMode : uint8_t { Bank8kb = 0, Bank4kb = 1 };
  friend constexpr VariantNames<PrgMode, 3> variant_names(PrgMode) {
    return {"Bank32kb", "FixFirstPage", "FixLastPage"};
  }
  friend constexpr VariantNames<ChrMode, 2> variant_names(ChrMode) {
    return {"Bank8kb", "Bank4kb"};
  }

  static constexpr std::string_view kTypeName = "MMC1";

  uint64_t prg_select = 0;      // 16 KB bank, 4 bits
  bool has_512kb_prg = false;   // PRG-ROM above 256 KB: the outer half is switchable
  uint64_t prg_256kb_bank = 0;  // outer half in 16 KB bank units: 0 or 16
  uint64_t prg_last_bank = 0;   // last 16 KB bank of one half
  uint64_t chr_select0 = 0;     // 4 KB bank, 5 bits
  uint64_t chr_select1 = 0;     // 4 KB bank, 5 bits
  bool last_wrote_chr_select1 = false;
  uint8_t shift_reg = 0;         // bits collected so far, newest at bit 4
  uint64_t shift_writes = 0;     // 0-4
  uint8_t write_lock_delay = 0;  // CPU cycles left in which writes are dropped
  PrgMode prg_mode = PrgMode::FixLastPage;
  ChrMode chr_mode = ChrMode::Bank8kb;

  MMC1() = default;
  MMC1(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  void notify_cpu_cycle() override {
    if (write_lock_delay != 0) --write_lock_delay;
  }
  void notify_cpu_cycles(uint64_t count) override {
    write_lock_delay = count >= write_lock_delay ? 0 : uint8_t(write_lock_delay - count);
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("prg_select", prg_select);
    v("has_512kb_prg", has_512kb_prg);
    v("prg_256kb_bank", prg_256kb_bank);
    v("prg_last_bank", prg_last_bank);
    v("chr_select0", chr_select0);
    v("chr_select1", chr_select1);
    v("last_wrote_chr_select1", last_wrote_chr_select1);
    v("shift_reg", shift_reg);
    v("shift_writes", shift_writes);
    v("write_lock_delay", write_lock_delay);
    v("prg_mode", prg_mode);
    v("chr_mode", chr_mode);
  }

 private:
  void write_register(MemConfig& cfg, uint16_t addr, uint8_t r);
  void write_control(MemConfig& cfg, uint8_t r);
  void update_prg(MemConfig& cfg);
  void update_chr(MemConfig& cfg);
};
