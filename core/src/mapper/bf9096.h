#pragma once
// Camerica / Codemasters BF9096 (mapper 232, the Quattro multicarts): an outer 64 KB block and an
// inner 16 KB bank inside it; $C000 shows the block's last bank. The Aladdin Deck Enhancer
// wiring (NES 2.0 submapper 1) crosses the two block lines. CHR is 8 KB of RAM, unbanked.
//
//   $8000-$BFFF  ...BB...  block (Quattro: bit 4 = block bit 1; Aladdin: bit 3 = block bit 1)
//   $C000-$FFFF  ......PP  bank within the block at $8000
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct BF9096 final : Mapper {
  static constexpr std::string_view kTypeName = "BF9096";

  bool aladdin = false;  // the block bits swapped
  uint8_t block = 0;     // 0-3, 64 KB units
  uint8_t inner = 0;     // 0-3, 16 KB units

  BF9096() = default;
  BF9096(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override {
    check.range("block", block, 0, 3);
    check.range("inner", inner, 0, 3);
  }

  template <class V>
  void fields(V& v) {
    v("aladdin", aladdin);
    v("block", block);
    v("inner", inner);
  }

 private:
  void set_pages(MemConfig& cfg) const;
};
