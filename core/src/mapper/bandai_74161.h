#pragma once
// Bandai's 74161 / 7432 latch boards (mappers 70 and 152): a 16 KB PRG page at $8000 below the
// fixed last bank and one 8 KB CHR page, all from one latch at $8000-$FFFF with bus conflicts.
// Mapper 152 adds a one-screen select in bit 7; mapper 70's mirroring is wired on the board.
//
//   $8000-$FFFF  MPPP CCCC  M one-screen page (152), P 16 KB PRG bank, C 8 KB CHR bank
// On 70, bit 7 is the unused fourth PRG bit; games keep it 0. Some mapper-70 images are in fact
// 152 boards (a known title is dumped so), so a write with bit 7 set there switches to the
// one-screen control for good, which no real 70 game can tell.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Bandai74161 final : Mapper {
  static constexpr std::string_view kTypeName = "Bandai74161";

  bool one_screen_select = false;  // bit 7 picks the one-screen page (152, or 70 once seen)

  Bandai74161() = default;
  Bandai74161(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("one_screen_select", one_screen_select);
  }
};
