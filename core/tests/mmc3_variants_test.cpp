// The MMC3's relatives picked by the NES 2.0 submapper of mapper 4: the MMC3A's IRQ rule, the
// MC-ACC's falling-edge prescaler and the MMC6's internal RAM with its half enables.
#include "mapper/mmc3_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_cart.h"

namespace {

Cart mapper4_cart(bool nes2, uint8_t submapper) {
  return load_cart(TestImage{.mapper = 4,
                             .prg_banks = 8,
                             .chr_banks = 16,
                             .flags6 = 0x02,  // battery
                             .nes2 = nes2,
                             .submapper = submapper,
                             .prg_unit = 0x2000,
                             .chr_unit = 0x400});
}

TEST(Mmc3Variants, the_nes2_submapper_picks_the_chip) {
  struct Case {
    bool nes2;
    uint8_t submapper;
    std::string_view board;
    uint64_t ram_bytes;
  };
  const Case cases[] = {
      {false, 0, "MMC3", 8192}, {true, 0, "MMC3", 8192},
      {true, 1, "MMC6", 1024},  {true, 2, "MMC3", 8192},  // deprecated, no known use: the MMC3
      {true, 3, "MCACC", 8192}, {true, 4, "MMC3A", 8192},
  };
  for (const Case& c : cases) {
    Cart cart = mapper4_cart(c.nes2, c.submapper);
    EXPECT_EQ(cart.mapper->type_name(), c.board) << int(c.submapper);
    EXPECT_EQ(cart.sram.size(), c.ram_bytes) << c.board;
  }
}

// Clocks the counter n times through the board's scanline clock and counts the IRQs it raises,
// acknowledging each one.
int irqs_over_clocks(Cart& cart, int clocks) {
  int irqs = 0;
  for (int i = 0; i < clocks; ++i) {
    cart.mapper->clock_scanline();
    if (cart.mapper->poll_irq()) {
      ++irqs;
      cpu_write_all(cart, {{0xE000, 0}, {0xE001, 0}});
    }
  }
  return irqs;
}

// A latch of 0: the later chips raise an IRQ on every clock, the MMC3A only on the clock right
// after a $C001 reload request. A latch of N > 0 behaves the same on both.
TEST(Mmc3Variants, the_mmc3a_fires_on_a_zero_latch_only_after_a_reload_request) {
  struct Case {
    uint8_t submapper;
    uint8_t latch;
    int clocks;
    int irqs;
  };
  const Case cases[] = {
      {0, 0, 10, 10}, {4, 0, 10, 1},  {0, 3, 12, 3},
      {4, 3, 12, 3},  {1, 0, 10, 10},  // the MMC6 keeps the later rule
  };
  for (const Case& c : cases) {
    Cart cart = mapper4_cart(true, c.submapper);
    cpu_write_all(cart, {{0xC000, c.latch}, {0xC001, 0}, {0xE001, 0}});
    EXPECT_EQ(irqs_over_clocks(cart, c.clocks), c.irqs)
        << "submapper " << int(c.submapper) << ", latch " << int(c.latch);
  }
}

// The MC-ACC sees as many falling A12 edges a line as the pattern-table layout gives and clocks
// its counter on the first of every eight. With the usual layout (sprites at $1000) that is once
// a line; with the background at $1000 it is 34 edges, four or five clocks a line.
TEST(Mmc3Variants, the_mc_acc_counts_falling_edges_through_its_prescaler) {
  struct Case {
    uint8_t ppuctrl;
    int lines;
    int expected_clocks;
  };
  const Case cases[] = {
      {0x08, 20, 20},               // sprites at $1000: 8 edges a line
      {0x20, 20, 20},               // 8x16 sprites
      {0x10, 4, (4 * 34 + 7) / 8},  // background at $1000: 136 edges
      {0x18, 4, (4 * 42 + 7) / 8},  // both: 168 edges
      {0x00, 20, 0},                // both at $0000: A12 never rises
  };
  for (const Case& c : cases) {
    Cart cart = mapper4_cart(true, 3);
    MCACC& board = static_cast<MCACC&>(*cart.mapper);
    board.notify_ppuctrl(c.ppuctrl);
    // A latch of 255 after a reload: every clock after the first takes one off the count.
    cpu_write_all(cart, {{0xC000, 255}, {0xC001, 0}});
    for (int line = 0; line < c.lines; ++line) board.clock_scanline();
    const int clocks = board.mmc3.irq_count == 0 ? 0 : 255 - board.mmc3.irq_count + 1;
    EXPECT_EQ(clocks, c.expected_clocks) << "ppuctrl $" << std::hex << int(c.ppuctrl);
  }
}

// A $C001 write clears the prescaler, so the next edge clocks at once, and the MMC3's own rules
// fire the IRQ when the count reaches 0.
TEST(Mmc3Variants, a_reload_request_restarts_the_mc_acc_prescaler) {
  Cart cart = mapper4_cart(true, 3);
  MCACC& board = static_cast<MCACC&>(*cart.mapper);
  board.notify_ppuctrl(0x10);  // 34 edges a line
  cpu_write_all(cart, {{0xC000, 2}, {0xC001, 0}, {0xE001, 0}});
  board.clock_scanline();  // edges 1, 9, 17, 25, 33: reload to 2, then 1, 0 (IRQ), 2, 1
  EXPECT_TRUE(board.poll_irq());
  EXPECT_EQ(board.mmc3.irq_count, 1);
  EXPECT_EQ(board.prescaler, 34 % 8);
  cpu_write(cart, 0xC001, 0);
  EXPECT_EQ(board.prescaler, 0);
}

// MMC6 RAM: the test sequence of the board's reference, and the mirrors of its 1 KB.
TEST(Mmc3Variants, mmc6_ram_obeys_its_enable_and_half_protect_bits) {
  Cart cart = mapper4_cart(true, 1);
  // Powered up disabled: nothing answers, and $A001 cannot enable it.
  cpu_write(cart, 0xA001, 0xF0);
  cpu_write(cart, 0x7000, 0x11);
  EXPECT_EQ(cpu_read(cart, 0x7000), 0xFF);
  EXPECT_EQ(cart.sram[0], 0);

  cpu_write_all(cart, {{0x8000, 0x20}, {0xA001, 0x30}});  // low half read + write
  cpu_write(cart, 0x7000, 0x55);
  EXPECT_EQ(cpu_read(cart, 0x7000), 0x55);
  EXPECT_EQ(cpu_read(cart, 0x7200), 0x00) << "the other half reads $00";
  EXPECT_EQ(cpu_read(cart, 0x7400), 0x55) << "the 1 KB repeats every 1 KB";
  EXPECT_EQ(cpu_read(cart, 0x7C00), 0x55);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0xFF) << "$6000-$6FFF is not decoded";
  cpu_write(cart, 0x7200, 0x66);
  EXPECT_EQ(cart.sram[0x200], 0) << "a half that is not readable is not writable";

  cpu_write(cart, 0xA001, 0x20);  // low half read only
  cpu_write(cart, 0x7000, 0xAA);
  EXPECT_EQ(cpu_read(cart, 0x7000), 0x55);

  cpu_write(cart, 0xA001, 0xC0);  // high half read + write
  cpu_write(cart, 0x7300, 0x77);
  EXPECT_EQ(cpu_read(cart, 0x7700), 0x77);
  EXPECT_EQ(cpu_read(cart, 0x7000), 0x00);
  cpu_write(cart, 0xA001, 0x50);  // both write enables, neither read enable: nothing answers
  EXPECT_EQ(cpu_read(cart, 0x7000), 0xFF);

  // Clearing the enable clears the protect bits and keeps $A001 writes out.
  cpu_write_all(cart, {{0xA001, 0xF0}, {0x8000, 0x00}, {0xA001, 0xF0}, {0x8000, 0x20}});
  EXPECT_EQ(cpu_read(cart, 0x7000), 0xFF);
  cpu_write(cart, 0xA001, 0xA0);
  EXPECT_EQ(cpu_read(cart, 0x7000), 0x55);
}

// The MMC6 banks like the MMC3: $8000 bit 5 is its own, bits 6-7 keep their modes.
TEST(Mmc3Variants, mmc6_banks_through_the_mmc3_registers) {
  Cart cart = mapper4_cart(true, 1);
  cpu_write_all(cart, {{0x8000, 0x26}, {0x8001, 5}, {0x8000, 0x67}, {0x8001, 9}});
  EXPECT_EQ(cpu_read(cart, 0x8000), 14);  // PRG mode 1: $8000 fixed to the second-last bank
  EXPECT_EQ(cpu_read(cart, 0xA000), 9);
  EXPECT_EQ(cpu_read(cart, 0xC000), 5);
}

}  // namespace
