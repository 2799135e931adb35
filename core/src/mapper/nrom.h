#pragma once
// NROM (mapper 0): no registers. 16 or 32 KB of PRG-ROM at $8000-$FFFF, a 16 KB ROM appearing
// twice; 8 KB of CHR at PPU $0000.
#include "mapper/mapper.h"

struct NROM final : Mapper {
  static constexpr std::string_view kTypeName = "NROM";

  NROM() = default;
  NROM(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};

// The PRG layout NROM and the boards built like it start with: two 16 KB pages, bank 0 then
// bank 1, or bank 0 twice when there is only 16 KB.
void set_nrom_prg(MemConfig& cfg);
