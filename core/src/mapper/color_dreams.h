#pragma once
// ColorDreams (mapper 11): one register at $8000-$FFFF choosing a 32 KB PRG bank and an 8 KB
// CHR bank.
//
//   $8000-$FFFF  CCCC..PP  C: CHR bank, P: PRG bank
#include "mapper/mapper.h"

struct ColorDreams final : Mapper {
  static constexpr std::string_view kTypeName = "ColorDreams";

  ColorDreams() = default;
  ColorDreams(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
