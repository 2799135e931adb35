#pragma once
// GxROM (mapper 66): one register at $8000-$FFFF choosing a 32 KB PRG bank and an 8 KB CHR
// bank.
//
//   $8000-$FFFF  ..PP..CC  P: PRG bank, C: CHR bank
#include "mapper/mapper.h"

struct GxROM final : Mapper {
  static constexpr std::string_view kTypeName = "GxROM";

  GxROM() = default;
  GxROM(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
