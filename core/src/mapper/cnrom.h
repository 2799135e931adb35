#pragma once
// CNROM (mapper 3): fixed 32 KB of PRG-ROM; one register at $8000-$FFFF choosing the 8 KB CHR
// bank.
//
//   $8000-$FFFF  CCCCCCCC  CHR bank at PPU $0000
#include "mapper/bus_conflicts.h"
#include "mapper/mapper.h"

struct CNROM final : Mapper {
  static constexpr std::string_view kTypeName = "CNROM";

  CNROM() = default;
  CNROM(const CartHeader& header, MemConfig& cfg);
  bool has_bus_conflicts(const CartHeader& header) const override {
    return bus_conflicts_by_submapper(header);
  }
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
