#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mapper/mmc2.h"
#include "ppu/ppu.h"
#include "test_cart.h"

namespace {

// 128 KB of PRG and 128 KB of CHR; every PRG byte holds its 8 KB bank number (mapper 9) or its
// 16 KB bank number (mapper 10), every CHR byte its 4 KB bank number.
Cart mmc2_cart(uint16_t mapper) {
  return load_cart(TestImage{.mapper = mapper,
                             .prg_banks = 8,
                             .chr_banks = 16,
                             .prg_unit = mapper == 10 ? 0x4000u : 0x2000u,
                             .chr_unit = 0x1000});
}

// Left half: FD bank 1, FE bank 2; right half: FD bank 3, FE bank 4.
void set_distinct_candidates(Cart& cart) {
  cpu_write(cart, 0xB000, 1);
  cpu_write(cart, 0xC000, 2);
  cpu_write(cart, 0xD000, 3);
  cpu_write(cart, 0xE000, 4);
}

TEST(Mmc2, power_on_fixes_the_last_prg_banks_and_shows_the_fe_banks) {
  struct Case {
    uint16_t mapper;
    std::vector<uint16_t> addrs;
    std::vector<uint8_t> banks;
  };
  const Case cases[] = {
      {9, {0x8000, 0xA000, 0xC000, 0xE000}, {0, 13, 14, 15}},
      {10, {0x8000, 0xC000, 0xFFFF}, {0, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mapper " + std::to_string(c.mapper));
    Cart cart = mmc2_cart(c.mapper);
    for (size_t i = 0; i < c.addrs.size(); ++i) EXPECT_EQ(cpu_read(cart, c.addrs[i]), c.banks[i]);
    auto& board = static_cast<MMC2&>(*cart.mapper);
    EXPECT_EQ(board.latch0, Mmc2Latch::FE);
    EXPECT_EQ(board.latch1, Mmc2Latch::FE);
    // Only the FE candidates are written: both halves show them.
    cpu_write(cart, 0xC000, 6);
    cpu_write(cart, 0xE000, 9);
    EXPECT_EQ(ppu_read(cart, 0x0000), 6);
    EXPECT_EQ(ppu_read(cart, 0x1000), 9);
  }
}

TEST(Mmc2, registers_switch_prg_chr_candidates_and_mirroring) {
  struct Case {
    uint16_t mapper;
    uint16_t addr;
    uint8_t value;
    uint16_t read_at;  // CPU address (>= $8000) or PPU address
    uint8_t expected;
  };
  const Case cases[] = {
      {9, 0xA000, 0x13, 0x8000, 3},   // 4 bits of 8 KB bank
      {10, 0xA000, 0x03, 0x8000, 3},  // 16 KB bank
      {10, 0xAFFF, 0x05, 0xBFFF, 5},
      {9, 0xC000, 0x25, 0x0000, 5},  // 5 bits: 0x25 selects bank 5 of 32
      {9, 0xEFFF, 0x3F, 0x1000, 31},
      {9, 0x8000, 0x07, 0x8000, 0},  // $8000-$9FFF holds no register
      {9, 0x9FFF, 0x07, 0x0000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mapper " + std::to_string(c.mapper) + " write " + std::to_string(c.addr));
    Cart cart = mmc2_cart(c.mapper);
    cpu_write(cart, c.addr, c.value);
    const uint8_t got = c.read_at >= 0x8000 ? cpu_read(cart, c.read_at) : ppu_read(cart, c.read_at);
    EXPECT_EQ(got, c.expected);
  }
  Cart cart = mmc2_cart(9);
  cpu_write(cart, 0xF000, 0x01);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{0, 0, 1, 1}));
  cpu_write(cart, 0xFFFF, 0xFE);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{0, 1, 0, 1}));
}

// Each step fetches one address and names the 4 KB bank the fetch itself must read; a fetch at
// a latch address still reads the old bank, and the next fetch of that half shows the new one.
TEST(Mmc2, pattern_fetches_flip_the_latches_after_the_fetch) {
  struct Step {
    uint16_t addr;
    uint8_t bank;
  };
  struct Case {
    const char* name;
    uint16_t mapper;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"mmc2 left FD at $0FD8 only", 9, {{0x0FD8, 2}, {0x0000, 1}, {0x0FE8, 1}, {0x0FFF, 2}}},
      {"mmc2 other rows leave the left latch", 9, {{0x0FD9, 2}, {0x0FDF, 2}, {0x0000, 2}}},
      {"mmc2 low plane leaves the left latch", 9, {{0x0FD0, 2}, {0x0000, 2}}},
      {"mmc4 left latch on every row", 10, {{0x0FD9, 2}, {0x0000, 1}, {0x0FEF, 1}, {0x0000, 2}}},
      {"right latch on every row", 9, {{0x1FDF, 4}, {0x1000, 3}, {0x1FEF, 3}, {0x1000, 4}}},
      {"mmc4 right latch", 10, {{0x1FD8, 4}, {0x1ABC, 3}, {0x1FE8, 3}, {0x1FFF, 4}}},
      {"halves latch on their own", 9, {{0x1FD8, 4}, {0x0000, 2}, {0x1000, 3}}},
      {"nametable fetches leave the latches", 10, {{0x0FD8, 2}, {0x2FE8, 0}, {0x0000, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = mmc2_cart(c.mapper);
    set_distinct_candidates(cart);
    for (const Step& s : c.steps) {
      SCOPED_TRACE("fetch " + std::to_string(s.addr));
      if (s.addr >= 0x2000) {
        ppu_read(cart, s.addr);
        continue;
      }
      EXPECT_EQ(ppu_read(cart, s.addr), s.bank);
    }
  }
}

// The CPU's reads through $2007 go through the same mapping and move the latches too.
TEST(Mmc2, ppu_data_port_reads_move_the_latches) {
  Cart cart = mmc2_cart(9);
  set_distinct_candidates(cart);
  Ppu ppu(&cart);
  auto read_through_port = [&](uint16_t addr) {
    ppu.write_register(0x2006, uint8_t(addr >> 8));
    ppu.write_register(0x2006, uint8_t(addr));
    ppu.read_register(0x2007);  // fills the buffer with the byte at addr
    return ppu.read_register(0x2007);
  };
  const auto& board = static_cast<const MMC2&>(*cart.mapper);
  // The byte of $0FD8 itself comes from the FE bank still shown when it was fetched.
  EXPECT_EQ(read_through_port(0x0FD8), 2);
  EXPECT_EQ(board.latch0, Mmc2Latch::FD);
  EXPECT_EQ(read_through_port(0x0100), 1);
  EXPECT_EQ(read_through_port(0x1FD9), 4);
  EXPECT_EQ(board.latch1, Mmc2Latch::FD);
  EXPECT_EQ(read_through_port(0x1000), 3);
}

TEST(Mmc2, refuses_loaded_states_it_cannot_run) {
  Cart cart = mmc2_cart(10);
  MMC2 loaded = static_cast<MMC2&>(*cart.mapper);
  StateCheck fine;
  loaded.validate(fine);
  EXPECT_TRUE(fine.ok()) << fine.problem();
  loaded.chr_banks1.bankings.resize(1);
  StateCheck short_window;
  loaded.validate(short_window);
  EXPECT_FALSE(short_window.ok());
  loaded = static_cast<MMC2&>(*cart.mapper);
  loaded.mapper = 4;
  StateCheck wrong_mapper;
  loaded.validate(wrong_mapper);
  EXPECT_EQ(wrong_mapper.problem(), "invalid value 4 for field `mapper`, expected 9 or 10");
}

}  // namespace
