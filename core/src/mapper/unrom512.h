#pragma once
// UNROM512 (mapper 30): a UxROM-like board with banked CHR-RAM and, when its header sets the
// four-screen flag, one-screen mirroring under software control. 16 KB PRG page at $8000
// switched, last bank fixed at $C000; one 8 KB CHR page.
//
//   $8000-$FFFF  MCCPPPPP  M: one-screen B / A (switchable boards only), C: CHR bank,
//                          P: PRG bank at $8000
#include "mapper/mapper.h"

struct UNROM512 final : Mapper {
  static constexpr std::string_view kTypeName = "UNROM512";

  UNROM512() = default;
  UNROM512(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
