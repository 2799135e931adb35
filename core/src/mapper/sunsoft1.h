#pragma once
// Sunsoft-1 (mapper 184): fixed PRG-ROM and two 4 KB CHR pages chosen by one write-only register
// at $6000-$7FFF. The upper page's bank has its top bit forced to 1 by the chip.
//
//   $6000-$7FFF  .HHH .LLL  L bank at PPU $0000, H bank at $1000 (shown as 4 + (H AND 3))
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Sunsoft1 final : Mapper {
  static constexpr std::string_view kTypeName = "Sunsoft1";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  Sunsoft1() = default;
  Sunsoft1(const CartHeader& header, MemConfig& cfg);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
    return CpuTarget::none();  // no RAM: $6000-$7FFF is the register alone
  }
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};
