#pragma once
// Chips with the MMC3's register map that differ in one rule, chosen by the NES 2.0 submapper of
// mapper 4 (an iNES 1.0 header cannot tell them apart, so those images get the plain MMC3):
//   submapper 1  MMC6 (HKROM): 1 KB of RAM inside the chip at $7000-$7FFF, two 512-byte halves
//                with their own read and write enables
//   submapper 3  MC-ACC: the counter counts falling PPU A12 edges through a divide-by-8 prescaler
//   submapper 4  MMC3A: the older IRQ rule (see MMC3::IrqRule)
// Each keeps an MMC3 for the banking and the counter and adds what its chip does differently.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mapper/mmc3.h"
#include "mmu/banking.h"

struct MMC3A final : Mapper {
  static constexpr std::string_view kTypeName = "MMC3A";

  MMC3 mmc3;

  MMC3A() = default;
  MMC3A(const CartHeader& header, MemConfig& cfg) : mmc3(header, cfg) {}

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    mmc3.write(cfg, addr, value);
  }
  bool poll_irq() override { return mmc3.poll_irq(); }
  void clock_scanline() override { mmc3.clock_counter(MMC3::IrqRule::ZeroByCountOrReload); }
  // Its rule raises the IRQ on fewer clocks than the MMC3's, so the MMC3's count holds.
  uint64_t scanline_clocks_until_irq() const override { return mmc3.scanline_clocks_until_irq(); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.record("mmc3", mmc3); }

  template <class V>
  void fields(V& v) {
    v("mmc3", mmc3);
  }
};

// The PPU reports one counter clock point a line; the MC-ACC sees that line's falling A12 edges
// there, as many as the pattern-table layout gives (see falling_edges_per_line). Edges that a
// program makes through $2006 are not seen, and all of a line's edges count at the one point.
struct MCACC final : Mapper {
  static constexpr std::string_view kTypeName = "MCACC";

  MMC3 mmc3;
  uint8_t prescaler = 0;         // falling edges since the last counter clock, 0-7
  bool bg_at_1000 = false;       // $2000 bit 4
  bool sprites_at_1000 = false;  // $2000 bit 3
  bool sprites_8x16 = false;     // $2000 bit 5

  MCACC() = default;
  MCACC(const CartHeader& header, MemConfig& cfg) : mmc3(header, cfg) {}

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return mmc3.poll_irq(); }
  void clock_scanline() override;
  void notify_ppuctrl(uint8_t value) override {
    sprites_at_1000 = (value & 0x08) != 0;
    bg_at_1000 = (value & 0x10) != 0;
    sprites_8x16 = (value & 0x20) != 0;
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override {
    check.record("mmc3", mmc3);
    check.range("prescaler", prescaler, 0, 7);
  }

  uint64_t falling_edges_per_line() const;

  template <class V>
  void fields(V& v) {
    v("mmc3", mmc3);
    v("prescaler", prescaler);
    v("bg_at_1000", bg_at_1000);
    v("sprites_at_1000", sprites_at_1000);
    v("sprites_8x16", sprites_8x16);
  }
};

// The MMC6's RAM: $8000 bit 5 enables it (while clear, the protect bits read as 0 and ignore
// writes); $A001 bits 7-4 are read / write enables of the high and low halves. $6000-$6FFF is
// not decoded. Its banking and counter are the MMC3's, with the later IRQ rule.
struct MMC6 final : Mapper {
  static constexpr std::string_view kTypeName = "MMC6";

  MMC3 mmc3;
  bool ram_enabled = false;  // $8000 bit 5
  uint8_t protect = 0;       // $A001 bits 7-4: high read, high write, low read, low write

  MMC6() = default;
  MMC6(const CartHeader& header, MemConfig& cfg) : mmc3(header, cfg) {}

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  uint8_t cpu_read(uint16_t addr) override;
  bool poll_irq() override { return mmc3.poll_irq(); }
  void clock_scanline() override { mmc3.clock_scanline(); }
  uint64_t scanline_clocks_until_irq() const override { return mmc3.scanline_clocks_until_irq(); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.record("mmc3", mmc3); }

  template <class V>
  void fields(V& v) {
    v("mmc3", mmc3);
    v("ram_enabled", ram_enabled);
    v("protect", protect);
  }

 private:
  bool half_readable(uint16_t addr) const;
};
