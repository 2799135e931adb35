#pragma once
// Mapper 31 (NSF-style player board): PRG-ROM in eight 4 KB pages at $8000-$FFFF, each chosen
// by its own register in $5000-$5FFF; the last bank starts in the top page so the vectors are
// there at power-on. CHR is 8 KB, unbanked.
//
//   $5000-$5FFF  BBBBBBBB  PRG bank for page (address AND 7), i.e. $5000 -> $8000,
//                          $5001 -> $9000, ... $5007 -> $F000 (mirrored every 8 bytes)
#include "mapper/mapper.h"

struct INesMapper031 final : Mapper {
  static constexpr std::string_view kTypeName = "INesMapper031";

  INesMapper031() = default;
  INesMapper031(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
