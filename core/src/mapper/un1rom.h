#pragma once
// HVC-UN1ROM (mapper 94, Senjou no Ookami): UxROM with the bank bits two places higher. A 16 KB
// page at $8000 below the fixed last bank, with the ROM on the bus during writes (bus conflicts).
//
//   $8000-$FFFF  ...PPP..  PRG bank at $8000
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct UN1ROM final : Mapper {
  static constexpr std::string_view kTypeName = "UN1ROM";

  UN1ROM() = default;
  UN1ROM(const CartHeader&, MemConfig& cfg) {
    cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
    cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  }

  void write(MemConfig& cfg, uint16_t, uint8_t value) override {
    cfg.prg.set_page(0, (value >> 2) & 0x07);
  }
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};
