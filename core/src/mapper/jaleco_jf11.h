#pragma once
// Jaleco JF-11 / JF-14 (mapper 140): one 32 KB PRG page and one 8 KB CHR page, chosen by one
// write-only register at $6000-$7FFF. Mirroring is wired on the board.
//
//   $6000-$7FFF  ..PP CCCC  P 32 KB PRG bank, C 8 KB CHR bank
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct JalecoJF11 final : Mapper {
  static constexpr std::string_view kTypeName = "JalecoJF11";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  JalecoJF11() = default;
  JalecoJF11(const CartHeader&, MemConfig&) {}

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
    return CpuTarget::none();  // no RAM: $6000-$7FFF is the register alone
  }
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    if (addr < 0x6000) return;
    cfg.prg.set_page(0, (value >> 4) & 0x03);
    cfg.chr.set_page(0, value & 0x0F);
  }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};
