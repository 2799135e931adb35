#pragma once
// Jaleco JF-17 (mapper 72) and JF-19 (mapper 92): one latch at $8000-$FFFF whose two top bits
// load the PRG and the CHR bank from the low four bits when they go from 0 to 1. JF-17 switches
// the 16 KB page at $8000 below the fixed last bank; JF-19 keeps the first bank at $8000 and
// switches $C000. The ROM stays on the bus during writes (bus conflicts). The speech chip (bits
// 5-4, and the sample number on the address lines) plays samples stored inside it and is not
// emulated.
//
//   $8000-$FFFF  PCRSDDDD  P: load PRG bank D on 0 -> 1, C: load 8 KB CHR bank D on 0 -> 1,
//                          R / S: speech reset / start
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct JalecoJF17 final : Mapper {
  enum class Board : uint8_t { JF17 = 0, JF19 = 1 };
  friend constexpr VariantNames<Board, 2> variant_names(Board) { return {"JF17", "JF19"}; }

  static constexpr std::string_view kTypeName = "JalecoJF17";

  Board board = Board::JF17;
  uint8_t last_value = 0;  // the latch: the previous write's bits 7-6 give the edges

  JalecoJF17() = default;
  JalecoJF17(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("board", board);
    v("last_value", last_value);
  }
};
