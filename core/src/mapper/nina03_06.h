#pragma once
// AVE NINA-03 / NINA-06 (mapper 79) and HES NTD-8 (mapper 113): one 32 KB PRG page and one 8 KB
// CHR page from a write-only register that answers where A14 = 1, A13 = 0 and A8 = 1 (address
// AND $E100 = $4100: $4100-$41FF, $4300-$43FF ... $5F00-$5FFF). NTD-8 adds bits for larger
// memories and the mirroring.
//
//   79:   .... PCCC  P 32 KB PRG bank, C 8 KB CHR bank
//   113:  MCPP PCCC  M mirroring (0 horizontal, 1 vertical), PPP PRG bank, C CHR bank bit 3
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct NINA03_06 final : Mapper {
  static constexpr std::string_view kTypeName = "NINA03_06";

  bool ntd8 = false;  // mapper 113

  NINA03_06() = default;
  NINA03_06(const CartHeader& header, MemConfig&) : ntd8(header.mapper == 113) {}

  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("ntd8", ntd8);
  }
};
