#include "mapper/bandai_fcg.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_cart.h"

namespace {

// 256 KB of PRG numbered in 16 KB banks, 256 KB of CHR-ROM numbered in 1 KB banks.
Cart bandai_cart(uint8_t submapper = 0) {
  return load_cart({.mapper = 16,
                    .prg_banks = 16,
                    .chr_banks = 32,
                    .nes2 = submapper != 0,
                    .submapper = submapper,
                    .chr_unit = 0x400});
}

BandaiFCG& board(Cart& cart) {
  return static_cast<BandaiFCG&>(*cart.mapper);
}

// Both register blocks bank alike; submapper 5 has only the one at $8000.
TEST(BandaiFCG, both_register_blocks_switch_chr_prg_and_mirroring) {
  for (uint8_t submapper : {0, 4, 5}) {
    for (uint16_t block : {0x6000, 0x8000}) {
      SCOPED_TRACE("submapper " + std::to_string(submapper) + " block " + std::to_string(block));
      Cart cart = bandai_cart(submapper);
      const bool decoded = !(submapper == 5 && block == 0x6000);
      for (uint16_t reg = 0; reg < 8; ++reg)
        cpu_write(cart, uint16_t(block + reg), uint8_t(reg * 5 + 1));
      cpu_write(cart, uint16_t(block + 8), 0x13);  // four bits of bank
      cpu_write(cart, uint16_t(block + 9), 0x02);
      for (uint16_t page = 0; page < 8; ++page) {
        EXPECT_EQ(ppu_page(cart, uint16_t(page * 0x400)), chr_bank(decoded ? page * 5 + 1 : 0));
      }
      EXPECT_EQ(cpu_read(cart, 0x8000), decoded ? 3 : 0);
      EXPECT_EQ(cpu_read(cart, 0xC000), 15);
      const std::vector<uint64_t> one_screen_a = {0, 0, 0, 0}, horizontal = {0, 0, 1, 1};
      EXPECT_EQ(nametable_banks(cart), decoded ? one_screen_a : horizontal);
    }
  }
}

TEST(BandaiFCG, mirroring_values_and_undecoded_addresses) {
  const std::vector<uint64_t> arrangements[4] = {
      {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
  for (uint8_t value = 0; value < 4; ++value) {
    Cart cart = bandai_cart();
    cpu_write(cart, 0x8009, value);
    EXPECT_EQ(nametable_banks(cart), arrangements[value]);
  }
  // The FCG-1/2 block is $6000-$600F exactly; the LZ93D50 sees only A3-A0, so $8010 is $8000.
  Cart cart = bandai_cart(4);
  cpu_write_all(cart, {{0x600D, 0x05}, {0x6018, 0x05}, {0x6010, 0x05}});
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(ppu_page(cart, 0x0000), chr_bank(0));
  cpu_write_all(cart, {{0x8010, 0x06}, {0xF018, 0x02}});
  EXPECT_EQ(ppu_page(cart, 0x0000), chr_bank(6));
  EXPECT_EQ(cpu_read(cart, 0x8000), 2);
  // No PRG-RAM nor EEPROM: $6000-$7FFF reads PRG-ROM at the address itself (16 KB bank 1),
  // $5000 nothing.
  EXPECT_EQ(cpu_read(cart, 0x6010), 1);
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
}

// $xxxB is the low byte and $xxxC the high byte. At $6000 they load the counter itself; at $8000
// they load the latch, which $800A copies into the counter. Once enabled, a step that finds the
// counter at 0 asserts the IRQ, so a count of n fires on step n + 1.
TEST(BandaiFCG, irq_counter_loads_and_fires_a_step_after_reaching_zero) {
  struct Case {
    CpuWrites writes;
    uint16_t count, latch;
    int steps;
    int irq_at;
  };
  const Case cases[] = {
      {{{0x800B, 0x12}, {0x800C, 0x00}, {0x800A, 0x01}}, 0x0012, 0x0012, 30, 19},
      {{{0x800C, 0x01}, {0x800B, 0x00}, {0x800A, 0x01}}, 0x0100, 0x0100, 0x200, 0x101},
      {{{0x600B, 0x03}, {0x600C, 0x00}, {0x600A, 0x01}}, 0x0003, 0x0000, 10, 4},
      {{{0x600C, 0x01}, {0x600B, 0x02}, {0x600A, 0x01}}, 0x0102, 0x0000, 0x200, 0x103},
      // $600A does not reload; $800A with a zero latch fires on the first step.
      {{{0x800B, 0x40}, {0x600B, 0x02}, {0x600A, 0x01}}, 0x0002, 0x0040, 10, 3},
      {{{0x600B, 0x40}, {0x800A, 0x01}}, 0x0000, 0x0000, 3, 1},
      // Loaded but not enabled: no count.
      {{{0x600B, 0x02}, {0x600A, 0x00}}, 0x0002, 0x0000, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    Cart cart = bandai_cart();
    cpu_write_all(cart, c.writes);
    EXPECT_EQ(board(cart).irq_count, c.count);
    EXPECT_EQ(board(cart).irq_latch, c.latch);
    EXPECT_EQ(first_irq_step(*cart.mapper, c.steps), c.irq_at);
  }
}

TEST(BandaiFCG, counter_runs_on_through_the_wrap_until_disabled) {
  Cart cart = bandai_cart();
  cpu_write_all(cart, {{0x600B, 0x01}, {0x600A, 0x01}});
  EXPECT_EQ(first_irq_step(*cart.mapper, 5), 2);
  EXPECT_EQ(board(cart).irq_count, 0xFFFC);
  cpu_write(cart, 0x800A, 0x01);  // acknowledges and reloads the zero latch; still enabled
  EXPECT_FALSE(cart.mapper->poll_irq());
  EXPECT_EQ(board(cart).irq_count, 0);
  cpu_write(cart, 0x600A, 0x00);
  EXPECT_EQ(first_irq_step(*cart.mapper, 10), 0);
  EXPECT_EQ(board(cart).irq_count, 0);
}

TEST(BandaiFCG, submapper_5_ignores_the_6000_irq_registers) {
  Cart cart = bandai_cart(5);
  EXPECT_EQ(board(cart).submapper, 5);
  cpu_write_all(cart, {{0x600B, 0x03}, {0x600A, 0x01}});
  EXPECT_FALSE(board(cart).irq_enabled);
  EXPECT_EQ(board(cart).irq_count, 0);
  cpu_write_all(cart, {{0x800B, 0x03}, {0x800A, 0x01}});
  EXPECT_EQ(first_irq_step(*cart.mapper, 10), 4);
}

}  // namespace
