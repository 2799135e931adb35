#pragma once
// Namco 175 and Namco 340 (mapper 210, submappers 1 and 2): cut-down Namco 163s with three
// switchable 8 KB PRG pages below a fixed last bank and eight 1 KB CHR pages, no IRQ and no
// sound. The 175 has hardwired mirroring and optional PRG-RAM behind an enable; the 340 has no
// RAM and switches the mirroring. Without a submapper a battery means a 175.
//
// Writes, address AND $F800:
//   $8000-$B800  CHR bank of page (address - $8000) / $800, all 8 bits
//   $C000        175 only: bit 0 PRG-RAM on
//   $E000        bits 5-0 PRG bank at $8000; bits 7-6 mirroring on the 340
//   $E800        bits 5-0 PRG bank at $A000
//   $F000        bits 5-0 PRG bank at $C000
// The 163's other registers ($4800-$5FFF, $C800-$DFFF, $F800) are not there: some games write
// them during a 163-style start-up, and the writes must change nothing.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Namco175_340 final : Mapper {
  enum class Chip : uint8_t { Namco175 = 0, Namco340 = 1 };
  friend constexpr VariantNames<Chip, 2> variant_names(Chip) { return {"Namco175", "Namco340"}; }

  static constexpr std::string_view kTypeName = "Namco175_340";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  Chip chip = Chip::Namco175;
  bool sram_enabled = false;

  Namco175_340() = default;
  Namco175_340(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("chip", chip);
    v("sram_enabled", sram_enabled);
  }
};
