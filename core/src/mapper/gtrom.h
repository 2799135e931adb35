#pragma once
// GTROM (mapper 111): 32 KB PRG banks, two 8 KB CHR-RAM banks for patterns, and the nametables
// in CHR-RAM too (bank 2 or 3), chosen by one register. There is no PRG-RAM: $6000-$7FFF reads
// PRG-ROM at its own address as offset.
//
//   $5000-$5FFF, $7000-$7FFF  ..NCPPPP  N: nametables in CHR bank 3 / 2, C: CHR bank,
//                                       P: PRG bank
#include "mapper/mapper.h"

struct GTROM final : Mapper {
  static constexpr std::string_view kTypeName = "GTROM";
  // map_ppu_addr follows the registers, which only CPU writes set.
  static constexpr bool kPpuMapFollowsCpuWrites = true;
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  GTROM() = default;
  GTROM(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override;
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
