#pragma once
// TxSROM (mapper 118: TKSROM, TLSROM): an MMC3 whose CHR A17 output (bit 7 of a CHR bank value)
// drives the nametable RAM's A10 in place of the mirroring register, which does nothing. A
// nametable fetch has A12 = 0, so the bank register of the pattern page at $0000 + the same
// A11 / A10 decides: R0 for $2000 / $2400 and R1 for $2800 / $2C00 in the 2 KB-first mode, R2-R5
// one quadrant each in the other. Everything else is the MMC3; CHR-ROM sees bits 6-0.
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mapper/mmc3.h"
#include "mapper/mmc3_chr_regs.h"
#include "mmu/banking.h"

struct TxSROM final : Mapper {
  static constexpr std::string_view kTypeName = "TxSROM";

  MMC3 mmc3;
  Mmc3ChrRegs chr_regs{};

  TxSROM() = default;
  TxSROM(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return mmc3.poll_irq(); }
  void clock_scanline() override { mmc3.clock_scanline(); }
  uint64_t scanline_clocks_until_irq() const override { return mmc3.scanline_clocks_until_irq(); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.record("mmc3", mmc3); }

  template <class V>
  void fields(V& v) {
    v("mmc3", mmc3);
    v("chr_regs", chr_regs);
  }

 private:
  void route_nametables(MemConfig& cfg) const;
};
