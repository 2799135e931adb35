#pragma once
// Taito X1-005 (mappers 80 and 207): three switchable 8 KB PRG pages below a fixed last bank, two
// 2 KB and four 1 KB CHR pages, and 128 bytes of RAM inside the chip at $7F00-$7F7F (repeated at
// $7F80-$7FFF), open only while its enable register holds $A3. On mapper 207 the mirroring pin is
// not connected; the nametable RAM's A10 comes from CHR A17, bit 7 of the 2 KB CHR registers
// (nametable fetches go through the $0000-$0FFF pages), and CHR-ROM sees bits 6-0.
//
// Registers at $7EF0-$7EFF; from $7EF6 up each answers at two addresses (A0 ignored):
//   $7EF0 / $7EF1  2 KB CHR bank at $0000 / $0800 (bit 0 ignored, in 1 KB units)
//   $7EF2-$7EF5    1 KB CHR bank at $1000 / $1400 / $1800 / $1C00
//   $7EF6 / $7EF7  bit 0 mirroring, 0 horizontal, 1 vertical (80 only)
//   $7EF8 / $7EF9  $A3 opens the RAM, any other value closes it
//   $7EFA-$7EFF    8 KB PRG bank at $8000 / $A000 / $C000, two addresses each
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct TaitoX1005 final : Mapper {
  static constexpr std::string_view kTypeName = "TaitoX1005";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;
  static constexpr uint8_t kRamKey = 0xA3;

  bool ciram_from_chr = false;  // mapper 207
  bool ram_enabled = false;

  TaitoX1005() = default;
  TaitoX1005(const CartHeader& header, MemConfig& cfg);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("ciram_from_chr", ciram_from_chr);
    v("ram_enabled", ram_enabled);
  }
};
