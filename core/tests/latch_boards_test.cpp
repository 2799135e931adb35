// The one-register boards added with the Japanese catalogue: where their register answers, what
// it switches, and the bus conflicts of the latches in ROM space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_cart.h"

namespace {

// Makes the ROM byte at a CPU address `value`, for the bus-conflict writes.
void set_rom_byte(Cart& cart, uint16_t addr, uint8_t value) {
  cart.prg[cart.cfg.prg.translate(addr)] = value;
}

struct LatchCase {
  std::string name;
  TestImage image;
  CpuWrites writes;
  int prg_at_8000;  // PRG bank number byte read at $8000
  int chr_at_0000;  // CHR byte at PPU $0000
  int chr_at_1000;
};

// Images numbered in 32 KB PRG and 8 KB CHR banks (4 KB for Sunsoft-1's two pages).
TEST(LatchBoards, register_decoding_and_banks) {
  const TestImage nina{.mapper = 79, .prg_banks = 4, .chr_banks = 8, .prg_unit = 0x8000};
  const TestImage ntd8{.mapper = 113, .prg_banks = 16, .chr_banks = 16, .prg_unit = 0x8000};
  const TestImage jf11{.mapper = 140, .prg_banks = 8, .chr_banks = 16, .prg_unit = 0x8000};
  const TestImage sunsoft1{.mapper = 184, .prg_banks = 2, .chr_banks = 4, .chr_unit = 0x1000};
  const TestImage sunsoft1_16k{.mapper = 184, .prg_banks = 2, .chr_banks = 2, .chr_unit = 0x1000};
  const LatchCase cases[] = {
      {"79 at $4100", nina, {{0x4100, 0x0D}}, 1, 5, 5},
      // A8 = 0 is not the register; $5F00 is (A12 is not decoded).
      {"79 not at $4020-$40FF or $4200",
       nina,
       {{0x4100, 0x0D}, {0x4020, 0x00}, {0x40FF, 0x00}, {0x4200, 0x00}, {0x6100, 0x00}},
       1,
       5,
       5},
      {"79 mirror at $5F00", nina, {{0x4100, 0x0D}, {0x5F00, 0x02}}, 0, 2, 2},
      {"79 ignores $8000", nina, {{0x8000, 0x0D}}, 0, 0, 0},
      // The high CHR bit sits at bit 6, apart from the others.
      {"113 bits", ntd8, {{0x4300, 0x6B}}, 5, 11, 11},
      {"113 CHR bank 8", ntd8, {{0x4100, 0x40}}, 0, 8, 8},
      {"140 at $7FFF", jf11, {{0x7FFF, 0x13}}, 1, 3, 3},
      {"140 ignores $8000", jf11, {{0x7FFF, 0x13}, {0x8000, 0x00}}, 1, 3, 3},
      {"140 at $6000", jf11, {{0x6000, 0x2F}}, 2, 15, 15},
      // The upper page's bank has its top bit forced: 4 | (bits 5-4).
      {"184 power-up", sunsoft1, {}, 0, 0, 4},
      {"184", sunsoft1, {{0x6000, 0x21}}, 0, 1, 6},
      {"184 at $7FFF", sunsoft1, {{0x7FFF, 0x37}}, 0, 7, 7},
      {"184 with 16 KB the forced bit wraps", sunsoft1_16k, {{0x6000, 0x21}}, 0, 1, 2},
  };
  for (const LatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = load_cart(c.image);
    cpu_write_all(cart, c.writes);
    EXPECT_EQ(cpu_read(cart, 0x8000), c.prg_at_8000);
    EXPECT_EQ(ppu_read(cart, 0x0000), c.chr_at_0000);
    EXPECT_EQ(ppu_read(cart, 0x1000), c.chr_at_1000);
  }
}

TEST(LatchBoards, ntd8_switches_the_mirroring_and_nina_keeps_the_header_s) {
  Cart ntd8 = load_cart(TestImage{.mapper = 113, .prg_banks = 4, .flags6 = 0x01});
  EXPECT_EQ(nametable_banks(ntd8), (std::vector<uint64_t>{0, 1, 0, 1}));
  cpu_write(ntd8, 0x4100, 0x00);
  EXPECT_EQ(nametable_banks(ntd8), (std::vector<uint64_t>{0, 0, 1, 1}));
  cpu_write(ntd8, 0x4100, 0x80);
  EXPECT_EQ(nametable_banks(ntd8), (std::vector<uint64_t>{0, 1, 0, 1}));
  Cart nina = load_cart(TestImage{.mapper = 79, .prg_banks = 4, .flags6 = 0x01});
  cpu_write(nina, 0x4100, 0x80);
  EXPECT_EQ(nametable_banks(nina), (std::vector<uint64_t>{0, 1, 0, 1}));
}

// Mappers 70 and 152: the latch takes the written value AND the ROM byte at the address.
TEST(LatchBoards, bandai_latch_has_bus_conflicts_and_152_selects_one_screen) {
  for (uint16_t mapper : {70, 152}) {
    SCOPED_TRACE(mapper);
    Cart cart = load_cart(TestImage{.mapper = mapper, .prg_banks = 8, .chr_banks = 16});
    EXPECT_EQ(cpu_read(cart, 0xC000), 7);
    set_rom_byte(cart, 0xFFF0, 0xFF);
    cpu_write(cart, 0xFFF0, 0x23);
    EXPECT_EQ(cpu_read(cart, 0x8000), 2);
    EXPECT_EQ(ppu_read(cart, 0x0000), 3);
    EXPECT_EQ(cpu_read(cart, 0xC000), 7);
    set_rom_byte(cart, 0xFFF1, 0x0F);
    cpu_write(cart, 0xFFF1, 0xF0);  // $F0 AND $0F: the latch gets 0
    EXPECT_EQ(cpu_read(cart, 0x8000), 0);
    EXPECT_EQ(ppu_read(cart, 0x0000), 0);
  }
  Cart cart = load_cart(TestImage{.mapper = 152, .prg_banks = 8, .chr_banks = 16});
  set_rom_byte(cart, 0xFFF0, 0xFF);
  cpu_write(cart, 0xFFF0, 0x80);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{1, 1, 1, 1}));
  cpu_write(cart, 0xFFF0, 0x00);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{0, 0, 0, 0}));
  // Mapper 70 keeps the header's mirroring while bit 7 stays 0.
  Cart seventy = load_cart(TestImage{.mapper = 70, .prg_banks = 8, .chr_banks = 16, .flags6 = 1});
  set_rom_byte(seventy, 0xFFF0, 0xFF);
  cpu_write(seventy, 0xFFF0, 0x11);
  EXPECT_EQ(nametable_banks(seventy), (std::vector<uint64_t>{0, 1, 0, 1}));
}

// Mapper 185: the CHR-ROM answers only for its chip-select value, decided from the latch after
// the bus conflict.
TEST(LatchBoards, protected_cnrom_shows_chr_only_for_its_value) {
  struct Case {
    uint8_t submapper;
    uint8_t value;
    bool enabled;
  };
  const Case cases[] = {
      // Without a submapper: the values the games use, enabling then disabling.
      {0, 0x0F, true},
      {0, 0xF0, false},
      {0, 0x33, true},
      {0, 0x00, false},
      {0, 0x11, true},
      {0, 0x22, true},
      {0, 0x20, false},
      {0, 0xFF, true},
      {0, 0x21, true},
      {0, 0x13, false},
      // Submappers 4-7 name bits 1-0.
      {4, 0x00, true},
      {4, 0x01, false},
      {5, 0x21, true},
      {5, 0x22, false},
      {6, 0x02, true},
      {6, 0x03, false},
      {7, 0x13, true},
      {7, 0x10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.submapper) + " value " + std::to_string(c.value));
    TestImage t{.mapper = 185,
                .prg_banks = 2,
                .chr_banks = 1,
                .nes2 = c.submapper != 0,
                .submapper = c.submapper,
                .chr_unit = 0x100};
    Cart cart = load_cart(t);
    set_rom_byte(cart, 0x8000, 0xFF);
    cpu_write(cart, 0x8000, c.value);
    EXPECT_EQ(ppu_read(cart, 0x0100), c.enabled ? 0x01 : 0xFF);
    ppu_write(cart, 0x0100, 0x55);
    EXPECT_NE(ppu_read(cart, 0x0100), 0x55);
    EXPECT_EQ(ppu_read(cart, 0x2000), 0x00);  // the nametables are not affected
  }
  // $FF written over a $00 byte latches $00, which disables the CHR.
  Cart cart =
      load_cart(TestImage{.mapper = 185, .prg_banks = 2, .chr_banks = 1, .chr_unit = 0x100});
  set_rom_byte(cart, 0x9000, 0x00);
  cpu_write(cart, 0x9000, 0xFF);
  EXPECT_EQ(ppu_read(cart, 0x0100), 0xFF);
  set_rom_byte(cart, 0x9000, 0xFF);
  cpu_write(cart, 0x9000, 0xFF);
  EXPECT_EQ(ppu_read(cart, 0x0100), 0x01);
}

}  // namespace
