#pragma once
// Jaleco JF-13 (mapper 86): a 32 KB PRG bank and an 8 KB CHR bank from one register where
// PRG-RAM would be (the board has none). The speech register beside it drives a chip with
// samples of its own and is not emulated.
//
//   $6000-$6FFF  .CPP..CC  P: PRG bank, C + CC: CHR bank (C is bit 2)
//   $7000-$7FFF  speech control
//
// The board decodes "write with A14 high and /ROMSEL high"; /ROMSEL is also high while M2 is low,
// so writes to $E000-$EFFF reach the bank register too (and $F000-$FFFF the speech one), with
// the ROM's byte on the bus ANDed in.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct JalecoJF13 final : Mapper {
  static constexpr std::string_view kTypeName = "JalecoJF13";
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  JalecoJF13() = default;
  JalecoJF13(const CartHeader& header, MemConfig& cfg);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
    return CpuTarget::none();
  }
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    if ((addr & 0xF000) == 0x6000) set_banks(cfg, value);
  }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    if ((addr & 0xF000) == 0xE000) set_banks(cfg, value);
  }
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}

 private:
  static void set_banks(MemConfig& cfg, uint8_t value) {
    cfg.prg.set_page(0, (value >> 4) & 0x03);
    cfg.chr.set_page(0, ((value >> 4) & 0x04) | (value & 0x03));
  }
};
