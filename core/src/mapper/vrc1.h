#pragma once
// Konami VRC1 (mapper 75): three switchable 8 KB PRG pages at $8000, $A000 and $C000 with the
// last bank fixed at $E000, two 4 KB CHR pages, and horizontal / vertical mirroring.
//
//   $8000  ....PPPP  PRG bank at $8000
//   $9000  .....BAM  M: horizontal / vertical; A, B: bit 4 of the CHR bank at PPU $0000 / $1000
//   $A000  ....PPPP  PRG bank at $A000
//   $C000  ....PPPP  PRG bank at $C000
//   $E000  ....CCCC  CHR bank bits 0-3 at PPU $0000
//   $F000  ....CCCC  CHR bank bits 0-3 at PPU $1000
#include "mapper/mapper.h"

struct VRC1 final : Mapper {
  static constexpr std::string_view kTypeName = "VRC1";

  VRC1() = default;
  VRC1(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
