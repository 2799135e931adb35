#pragma once
// Taito X1-017 (mapper 82): three switchable 8 KB PRG pages below a fixed last bank, two 2 KB and
// four 1 KB CHR pages whose halves can be swapped, and 5 KB of RAM inside the chip at
// $6000-$73FF in three regions, each opened by its own key. Strong pull-downs make every read
// that nothing answers give $00.
//
// Registers at $7EF0-$7EFF exactly:
//   $7EF0 / $7EF1  2 KB CHR bank at $0000 / $0800 (swapped: $1000 / $1800), bit 0 ignored
//   $7EF2-$7EF5    1 KB CHR bank at $1000-$1C00 (swapped: $0000-$0C00)
//   $7EF6          bit 0 mirroring (0 horizontal, 1 vertical), bit 1 swap the CHR halves
//   $7EF7 / $7EF8 / $7EF9  $CA / $69 / $84 open RAM $6000-$67FF / $6800-$6FFF / $7000-$73FF
//   $7EFA-$7EFC    PRG bank at $8000 / $A000 / $C000: bits 7-2
//   $7EFD-$7EFF    an IRQ no game uses; not decoded
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct TaitoX1017 final : Mapper {
  static constexpr std::string_view kTypeName = "TaitoX1017";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;
  static constexpr std::array<uint8_t, 3> kRamKeys = {0xCA, 0x69, 0x84};

  bool chr_swapped = false;  // $7EF6 bit 1: the 2 KB pages are at $1000
  std::array<bool, 3> ram_enabled{};

  TaitoX1017() = default;
  TaitoX1017(const CartHeader& header, MemConfig& cfg);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  uint8_t cpu_read(uint16_t) override { return 0x00; }
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("chr_swapped", chr_swapped);
    v("ram_enabled", ram_enabled);
  }
};
