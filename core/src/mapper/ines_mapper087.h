#pragma once
// Mapper 87 (Jaleco): PRG as NROM; one register choosing the 8 KB CHR bank, with its two bank
// bits wired in swapped order. The register sits where PRG-RAM would be; the board has none.
//
//   $6000-$7FFF  ......LH  CHR bank = H + 2 * L
#include "mapper/mapper.h"

struct INesMapper087 final : Mapper {
  static constexpr std::string_view kTypeName = "INesMapper087";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  INesMapper087() = default;
  INesMapper087(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;

  template <class V>
  void fields(V&) {}
};
