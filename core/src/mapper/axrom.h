#pragma once
// AxROM (mapper 7): one register at $8000-$FFFF choosing a 32 KB PRG bank and which of the two
// nametables fills the whole screen. CHR is 8 KB, unbanked.
//
//   $8000-$FFFF  ...M.PPP  M: one-screen B / A, P: PRG bank
#include "mapper/bus_conflicts.h"
#include "mapper/mapper.h"

struct AxROM final : Mapper {
  static constexpr std::string_view kTypeName = "AxROM";

  AxROM() = default;
  AxROM(const CartHeader& header, MemConfig& cfg);
  bool has_bus_conflicts(const CartHeader& header) const override {
    return bus_conflicts_by_submapper(header);
  }
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
