// NES-EVENT's competition timer: held at 0 while the I bit is set, counting CPU cycles while it
// is clear, asserting the IRQ when it reaches $20000000 + DIP x $2000000 and staying there until
// I is set again.
#include "mapper/nes_event.h"

#include <gtest/gtest.h>

#include "test_cart.h"

namespace {

// Writes a five-bit value to an MMC1 register through its serial port.
void mmc1_write(Cart& cart, uint16_t addr, uint8_t value) {
  for (int bit = 0; bit < 5; ++bit) {
    cpu_write(cart, addr, uint8_t(value >> bit));
    cart.mapper->notify_cpu_cycles(2);  // past the MMC1's write lock
  }
}

Cart event_cart() {
  return load_cart(TestImage{.mapper = 105, .prg_banks = 16, .chr_banks = 0});
}

TEST(NesEvent, timer_fires_on_the_cycle_that_reaches_its_target) {
  for (uint8_t dip : {0, 4, 15}) {
    SCOPED_TRACE(int(dip));
    Cart cart = event_cart();
    auto& board = static_cast<NesEvent&>(*cart.mapper);
    board.dip_switches = dip;
    const uint64_t target = 0x20000000ull + (uint64_t(dip) << 25);
    mmc1_write(cart, 0xA000, 0x10);  // I = 1: held
    board.notify_cpu_cycles(1000);
    EXPECT_EQ(board.timer, 0u);
    mmc1_write(cart, 0xA000, 0x00);  // I = 0: counts from here
    const uint64_t counted = board.timer;
    board.notify_cpu_cycles(target - counted - 2);
    board.notify_cpu_cycle();
    EXPECT_FALSE(board.poll_irq()) << "one cycle before the target";
    board.notify_cpu_cycle();
    EXPECT_TRUE(board.poll_irq()) << "on the target";
    board.notify_cpu_cycles(1u << 26);
    EXPECT_EQ(board.timer, target) << "the timer stops once it fired";
    EXPECT_TRUE(board.poll_irq());
    mmc1_write(cart, 0xA000, 0x10);  // I = 1 releases the line and clears the timer
    EXPECT_FALSE(board.poll_irq());
    EXPECT_EQ(board.timer, 0u);
  }
}

TEST(NesEvent, competition_setting_is_about_six_minutes_fifteen) {
  Cart cart = event_cart();
  const auto& board = static_cast<const NesEvent&>(*cart.mapper);
  EXPECT_EQ(board.dip_switches, 4);
  const double seconds = board.timer_target() / 1789773.0;
  EXPECT_NEAR(seconds, 6 * 60 + 15, 1.0);
}

TEST(NesEvent, loaded_state_checks_refuse_a_timer_past_its_target) {
  NesEvent board;
  StateCheck fine;
  board.timer = board.timer_target();
  board.validate(fine);
  EXPECT_TRUE(fine.ok()) << fine.problem();
  StateCheck past;
  board.timer = board.timer_target() + 1;
  board.validate(past);
  EXPECT_FALSE(past.ok());
  StateCheck step;
  board.timer = 0;
  board.unlock_step = 3;
  board.validate(step);
  EXPECT_FALSE(step.ok());
}

}  // namespace
