#pragma once
// TQROM (mapper 119): an MMC3 whose CHR A16 output (bit 6 of a CHR bank value) chooses between
// 64 KB of CHR-ROM and 8 KB of CHR-RAM, for each 1 KB page on its own. With bit 6 set, bits 2-0
// pick the RAM page and bits 5-3 are ignored; bit 7 is not connected. Everything else is the MMC3.
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mapper/mmc3.h"
#include "mapper/mmc3_chr_regs.h"
#include "mmu/banking.h"

struct TQROM final : Mapper {
  static constexpr std::string_view kTypeName = "TQROM";

  MMC3 mmc3;
  Mmc3ChrRegs chr_regs{};
  std::array<uint8_t, 0x2000> chr_ram{};

  TQROM() = default;
  TQROM(const CartHeader& header, MemConfig& cfg) : mmc3(header, cfg) {}

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    observe_chr_reg(chr_regs, mmc3, addr, value);
    mmc3.write(cfg, addr, value);
  }
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override;
  uint8_t ppu_read(uint64_t key) override { return chr_ram[key & 0x1FFF]; }
  void ppu_write(uint64_t key, uint8_t value) override { chr_ram[key & 0x1FFF] = value; }
  bool poll_irq() override { return mmc3.poll_irq(); }
  void clock_scanline() override { mmc3.clock_scanline(); }
  uint64_t scanline_clocks_until_irq() const override { return mmc3.scanline_clocks_until_irq(); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.record("mmc3", mmc3); }

  template <class V>
  void fields(V& v) {
    v("mmc3", mmc3);
    v("chr_regs", chr_regs);
    v("chr_ram", chr_ram);
  }
};
