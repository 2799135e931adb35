#pragma once
// AVE D1012 (mapper 234, Maxi 15): two registers inside the ROM area, loaded from the data bus
// by reads as well as writes (games load them with indexed reads of a table), so a read latches
// the ROM byte and a write the value ANDed with it. The outer register locks once its bits 5-0
// are not all zero, until the console's reset clears both.
//
//   $FF80-$FF9F  reg0  MO..BBBB  M: mirroring (0 vertical, 1 horizontal), O: mode, B: outer bank
//   $FFE8-$FFF7  reg1  .ccc...p  c: inner CHR bits, p: inner PRG bit (mode 1)
//
//   mode 0: 32 KB PRG = B, 8 KB CHR = B * 4 + (c & 3)
//   mode 1: 32 KB PRG = (B & ~1) + p, 8 KB CHR = (B & ~1) * 4 + c
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct AveD1012 final : Mapper {
  static constexpr std::string_view kTypeName = "AveD1012";

  uint8_t reg0 = 0;
  uint8_t reg1 = 0;

  AveD1012() = default;
  AveD1012(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override { latch(cfg, addr, value); }
  bool watches_prg_read(uint16_t addr) const override {
    return (addr >= 0xFF80 && addr <= 0xFF9F) || (addr >= 0xFFE8 && addr <= 0xFFF7);
  }
  void latch_prg_read(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    latch(cfg, addr, value);
  }
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  void reset(MemConfig& cfg) override;
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("reg0", reg0);
    v("reg1", reg1);
  }

 private:
  void latch(MemConfig& cfg, uint16_t addr, uint8_t value);
  void set_pages(MemConfig& cfg) const;
};
