#pragma once
// Irem G-101 (mapper 32): two switchable 8 KB PRG pages, the second-last bank at $C000 or $8000
// by the PRG mode, the last bank at $E000, eight 1 KB CHR pages and switchable mirroring.
// Submapper 1 (one game) has its nametable A10 tied to one level and its PRG mode fixed.
//
//   $8000-$8FFF  bits 4-0 PRG register 0: $8000 in mode 0, $C000 in mode 1
//   $9000-$9FFF  bit 0 mirroring (0 vertical, 1 horizontal), bit 1 PRG mode
//   $A000-$AFFF  bits 4-0 PRG bank at $A000
//   $B000-$BFFF  CHR bank of page (address AND 7)
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct IremG101 final : Mapper {
  static constexpr std::string_view kTypeName = "IremG101";

  bool fixed_layout = false;  // submapper 1: one screen, PRG mode 0, $9000 ignored
  uint8_t prg_reg0 = 0;
  bool prg_swapped = false;  // mode 1: register 0 at $C000, the second-last bank at $8000

  IremG101() = default;
  IremG101(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("fixed_layout", fixed_layout);
    v("prg_reg0", prg_reg0);
    v("prg_swapped", prg_swapped);
  }

 private:
  void set_prg_pages(MemConfig& cfg) const;
};
