#pragma once
// CPROM (mapper 13): fixed 32 KB of PRG-ROM and 16 KB of CHR-RAM seen as two 4 KB pages; the
// first always shows bank 0, the register picks the second.
//
//   $8000-$FFFF  ......CC  CHR bank at PPU $1000
#include "mapper/mapper.h"

struct CPROM final : Mapper {
  static constexpr std::string_view kTypeName = "CPROM";

  CPROM() = default;
  CPROM(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
