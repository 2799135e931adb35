#pragma once
// UxROM (mappers 2 and 180): one register at $8000-$FFFF switching a 16 KB PRG page. Mapper 2
// switches $8000 and fixes the last bank at $C000; mapper 180 fixes bank 0 at $8000 and
// switches $C000. CHR is 8 KB, unbanked.
//
//   $8000-$FFFF  ....PPPP  PRG bank for page banked_page
#include <cstdint>

#include "mapper/bus_conflicts.h"
#include "mapper/mapper.h"

struct UxROM final : Mapper {
  static constexpr std::string_view kTypeName = "UxROM";
  uint8_t banked_page = 0;  // 16 KB page the register switches: 0 ($8000) or 1 ($C000)

  UxROM() = default;
  UxROM(const CartHeader& header, MemConfig& cfg);
  bool has_bus_conflicts(const CartHeader& header) const override {
    return header.mapper == 2 && bus_conflicts_by_submapper(header);
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.range("banked_page", banked_page, 0, 1); }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V& v) {
    v("banked_page", banked_page);
  }
};
