#pragma once
// Codemasters (mapper 71): a UxROM variant. 16 KB PRG page at $8000 switched through
// $C000-$FFFF, last bank fixed at $C000; $9000-$9FFF picks the one-screen nametable on boards
// that wire it. CHR is 8 KB, unbanked.
//
//   $9000-$9FFF  ...M....  one-screen B / A
//   $C000-$FFFF  ....PPPP  PRG bank at $8000
#include "mapper/mapper.h"

struct Codemasters final : Mapper {
  static constexpr std::string_view kTypeName = "Codemasters";

  Codemasters() = default;
  Codemasters(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
