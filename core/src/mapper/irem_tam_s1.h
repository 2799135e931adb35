#pragma once
// Irem TAM-S1 (mapper 97, Kaiketsu Yanchamaru): the last 16 KB bank fixed at $8000 and a
// switchable bank at $C000, the reverse of UxROM, and the mirroring from the same register.
//
//   $8000-$FFFF  MM.PPPPP  P: 16 KB bank at $C000, M: 0 one-screen A, 1 horizontal,
//                          2 vertical, 3 one-screen B
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct IremTamS1 final : Mapper {
  static constexpr std::string_view kTypeName = "IremTamS1";

  IremTamS1() = default;
  IremTamS1(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};
