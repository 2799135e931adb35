#pragma once
// NTDEC TC-112 (mapper 193): registers where PRG-RAM would be (the board has none), an 8 KB PRG
// page at $8000 below three fixed banks, a 4 KB and two 2 KB CHR pages. Mask $E007.
//
//   $6000  CCCCCC..  4 KB CHR at PPU $0000 (1 KB units, low two bits ignored)
//   $6001  CCCCCCC.  2 KB CHR at $1000 (1 KB units, bit 0 ignored)
//   $6002  CCCCCCC.  2 KB CHR at $1800
//   $6003  ....PPPP  8 KB PRG at $8000; $A000-$FFFF fixed to the last three banks
//   $6004  .......M  mirroring: 0 vertical, 1 horizontal
//
// The mirroring starts as the header's (War in the Gulf is wired vertical; Fighting Hero expects
// horizontal and sets it), and $6004 overrides it.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct NtdecTC112 final : Mapper {
  static constexpr std::string_view kTypeName = "NtdecTC112";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  NtdecTC112() = default;
  NtdecTC112(const CartHeader& header, MemConfig& cfg);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
    return CpuTarget::none();
  }
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};
