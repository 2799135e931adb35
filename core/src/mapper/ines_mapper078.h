#pragma once
// Mapper 78 (Irem 74HC161): 16 KB PRG page at $8000 switched, last bank fixed at $C000; one
// 8 KB CHR page; a mirroring bit that is wired either to horizontal / vertical or to one-screen
// A / B depending on the board.
//
//   $8000-$FFFF  CCCCMPPP  C: CHR bank, M: mirroring, P: PRG bank at $8000
#include "mapper/mapper.h"

struct INesMapper078 final : Mapper {
  static constexpr std::string_view kTypeName = "INesMapper078";
  bool uses_hv_mirroring = false;  // M selects vertical / horizontal (set) or one-screen B / A

  INesMapper078() = default;
  INesMapper078(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V& v) {
    v("uses_hv_mirroring", uses_hv_mirroring);
  }
};
