// The IRQ counters of the Jaleco SS 88006, the Irem H3001, the Tengen RAMBO-1 and the Taito
// TC0690: on which step the line rises, what acknowledges it, and that a step count handed over
// at once gives what single steps give.
#include <gtest/gtest.h>

#include <string>

#include "mapper/irem_h3001.h"
#include "mapper/jaleco_ss88006.h"
#include "mapper/rambo1.h"
#include "mapper/taito_tc0190.h"
#include "test_cart.h"

namespace {

Cart cart_of(uint16_t mapper) {
  return load_cart(TestImage{.mapper = mapper, .prg_banks = 8, .chr_banks = 8});
}

// Reload value nibbles at $E000-$E003, reload, then control.
CpuWrites jaleco_start(uint16_t reload, uint8_t control) {
  return {{0xE000, uint8_t(reload & 0xF)},
          {0xE001, uint8_t(reload >> 4 & 0xF)},
          {0xE002, uint8_t(reload >> 8 & 0xF)},
          {0xE003, uint8_t(reload >> 12 & 0xF)},
          {0xF000, 0x00},
          {0xF001, control}};
}

// The IRQ comes from the borrow out of the counting field: a field of n reaches 0 after n steps
// and raises the IRQ on step n + 1; the held bits above the field set no earlier or later IRQ.
TEST(JalecoIrq, fires_on_the_borrow_of_its_counting_field) {
  struct Case {
    uint16_t reload;
    uint8_t control;
    int first;
  };
  const Case cases[] = {
      {0x000F, 0x09, 16},
      {0x1232, 0x09, 3},
      {0x1200, 0x09, 1},
      {0x12F0, 0x05, 241},
      {0xF123, 0x03, 292},
      {0x0123, 0x01, 292},
      {0x0000, 0x01, 1},
      {0xFFF0, 0x09, 1},
      // The highest width bit wins: 4 bits over 8 and 12, 8 over 12.
      {0x00F5, 0x0F, 6},
      {0x00F5, 0x0D, 6},
      {0x0F05, 0x07, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reload) + " control " + std::to_string(c.control));
    Cart cart = cart_of(18);
    cpu_write_all(cart, jaleco_start(c.reload, c.control));
    EXPECT_EQ(first_irq_step(*cart.mapper, 70000), c.first);
  }
}

TEST(JalecoIrq, repeats_every_2_to_the_width_and_keeps_the_held_bits) {
  Cart cart = cart_of(18);
  auto& board = static_cast<JalecoSS88006&>(*cart.mapper);
  cpu_write_all(cart, jaleco_start(0x1232, 0x09));
  EXPECT_EQ(first_irq_step(board, 3), 3);
  EXPECT_EQ(board.irq_count, 0x123F);
  cpu_write(cart, 0xF001, 0x09);  // acknowledges, the counter runs on
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(first_irq_step(board, 40), 16);
  // Paused: no step counts; $F001 with bit 0 clear acknowledges too.
  cpu_write(cart, 0xF001, 0x08);
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(first_irq_step(board, 100), 0);
  EXPECT_EQ(board.irq_count, 0x1237);  // 0x123F and 40 steps, within the low nibble
  // $F000 acknowledges and reloads all 16 bits.
  cpu_write(cart, 0xF001, 0x09);
  first_irq_step(board, 20);
  cpu_write(cart, 0xF000, 0x00);
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(board.irq_count, 0x1232);
}

// Counting down to 0 raises the IRQ and stops there: no second IRQ without a reload.
TEST(IremIrq, fires_when_the_counter_reaches_zero_and_stops) {
  Cart cart = cart_of(65);
  auto& board = static_cast<IremH3001&>(*cart.mapper);
  cpu_write_all(cart, {{0x9005, 0x00}, {0x9006, 0x40}, {0x9004, 0x00}, {0x9003, 0x80}});
  EXPECT_EQ(first_irq_step(board, 100), 64);
  EXPECT_EQ(board.irq_count, 0);
  cpu_write(cart, 0x9003, 0x80);  // acknowledge, still enabled
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(first_irq_step(board, 70000), 0);
  // $9005 / $9006 do not touch the counter; $9004 loads it and acknowledges.
  cpu_write_all(cart, {{0x9005, 0x01}, {0x9006, 0x00}});
  EXPECT_EQ(first_irq_step(board, 400), 0);
  cpu_write(cart, 0x9004, 0x00);
  EXPECT_EQ(first_irq_step(board, 300), 256);
  cpu_write(cart, 0x9004, 0x00);
  EXPECT_FALSE(board.poll_irq());
  // Disabled, the counter holds.
  cpu_write(cart, 0x9003, 0x00);
  EXPECT_EQ(first_irq_step(board, 300), 0);
  EXPECT_EQ(board.irq_count, 256);
}

// Counts handed over at once agree with single steps, across the moment of the IRQ.
TEST(NewIrqCounters, count_form_matches_single_steps) {
  struct Case {
    uint16_t mapper;
    CpuWrites start;
  };
  const Case cases[] = {
      {18, jaleco_start(0x1232, 0x09)},
      {18, jaleco_start(0x0123, 0x03)},
      {65, {{0x9005, 0x01}, {0x9006, 0x23}, {0x9004, 0x00}, {0x9003, 0x80}}},
      {64, {{0xC000, 0x0F}, {0xC001, 0x01}, {0xE001, 0x00}}},
  };
  for (const Case& c : cases) {
    for (uint64_t chunk : {1, 2, 7, 64, 300}) {
      SCOPED_TRACE(std::to_string(c.mapper) + " chunk " + std::to_string(chunk));
      Cart stepped = cart_of(c.mapper), counted = cart_of(c.mapper);
      cpu_write_all(stepped, c.start);
      cpu_write_all(counted, c.start);
      for (uint64_t done = 0; done < 900; done += chunk) {
        for (uint64_t i = 0; i < chunk; ++i) stepped.mapper->notify_cpu_cycle();
        counted.mapper->notify_cpu_cycles(chunk);
        ASSERT_EQ(stepped.mapper->poll_irq(), counted.mapper->poll_irq()) << done;
      }
    }
  }
}

// RAMBO-1 in CPU-cycle mode: a clock every 4 cycles from the $C001 write, the first IRQ latch + 2
// clocks on (the reload loads latch + 1), one cycle late; then every latch + 1 clocks.
TEST(Rambo1Irq, cpu_cycle_mode_fires_late_and_repeats) {
  Cart cart = cart_of(64);
  auto& board = static_cast<Rambo1&>(*cart.mapper);
  cpu_write_all(cart, {{0xC000, 0x0F}, {0xC001, 0x01}, {0xE001, 0x00}});
  // Exactly up to the first IRQ, so the next wait starts from it.
  EXPECT_EQ(first_irq_step(board, (15 + 2) * 4 + 1), (15 + 2) * 4 + 1);
  cpu_write(cart, 0xE001, 0x00);  // enabling does not acknowledge
  EXPECT_TRUE(board.poll_irq());
  cpu_write(cart, 0xE000, 0x00);
  cpu_write(cart, 0xE001, 0x00);
  EXPECT_FALSE(board.poll_irq());
  // The counter ran on through the acknowledgement: the next IRQ a period after the first.
  EXPECT_EQ(first_irq_step(board, 200), (15 + 1) * 4);
  // Disabled, nothing reaches the line.
  cpu_write(cart, 0xE000, 0x00);
  EXPECT_EQ(first_irq_step(board, 300), 0);
}

// Scanline mode: the first IRQ latch + 2 clocks after the request, then every latch + 1; the
// line rises three board steps after the clock that reached 0.
TEST(Rambo1Irq, scanline_mode_counts_clocks_and_delays_the_line) {
  Cart cart = cart_of(64);
  auto& board = static_cast<Rambo1&>(*cart.mapper);
  cpu_write_all(cart, {{0xC000, 0x02}, {0xC001, 0x00}, {0xE001, 0x00}});
  int clocks = 0;
  auto clock_until_pending = [&] {
    for (int i = 1; i <= 10; ++i) {
      board.clock_scanline();
      if (board.irq_delay != 0) return i;
    }
    return 0;
  };
  clocks = clock_until_pending();
  EXPECT_EQ(clocks, 4);
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(first_irq_step(board, 10), 3);
  cpu_write(cart, 0xE000, 0x00);
  cpu_write(cart, 0xE001, 0x00);
  EXPECT_EQ(clock_until_pending(), 3);
  // CPU cycles do not clock the counter in scanline mode.
  cpu_write(cart, 0xE000, 0x00);
  cpu_write_all(cart, {{0xC001, 0x00}, {0xE001, 0x00}});
  EXPECT_EQ(first_irq_step(board, 100), 0);
  EXPECT_EQ(board.irq_count, 0);
}

// Switching from CPU-cycle back to scanline mode leaves one more prescaler clock, which takes
// the pending reload; scanline clocks wait for it.
TEST(Rambo1Irq, leaving_cpu_mode_gives_one_more_prescaler_clock) {
  Cart cart = cart_of(64);
  auto& board = static_cast<Rambo1&>(*cart.mapper);
  cpu_write_all(cart, {{0xC000, 0x05}, {0xC001, 0x01}});
  for (int i = 0; i < 8; ++i) board.notify_cpu_cycle();  // two clocks: 6, 5
  EXPECT_EQ(board.irq_count, 5);
  cpu_write(cart, 0xC001, 0x00);
  board.clock_scanline();  // not yet: the extra clock comes first
  EXPECT_EQ(board.irq_count, 5);
  for (int i = 0; i < 3; ++i) board.notify_cpu_cycle();
  EXPECT_EQ(board.irq_count, 5);
  board.notify_cpu_cycle();  // the fourth cycle: the reload, latch + 1
  EXPECT_EQ(board.irq_count, 6);
  for (int i = 0; i < 8; ++i) board.notify_cpu_cycle();
  EXPECT_EQ(board.irq_count, 6);
  board.clock_scanline();
  EXPECT_EQ(board.irq_count, 5);
}

// TC0690: the MMC3's counter on an inverted latch; the IRQ reaches the line 21 cycles after the
// clock that reached 0; $C000, $C001 and $C003 acknowledge.
TEST(TaitoTC0690Irq, counts_like_the_mmc3_and_raises_the_line_late) {
  Cart cart = cart_of(48);
  auto& board = static_cast<TaitoTC0690&>(*cart.mapper);
  cpu_write_all(cart, {{0xC000, 0xFD}, {0xC001, 0x00}, {0xC002, 0x00}});  // latch 2
  board.clock_scanline();
  board.clock_scanline();
  EXPECT_EQ(board.irq_delay, 0);
  EXPECT_EQ(first_irq_step(board, 40), 0);
  board.clock_scanline();
  EXPECT_EQ(first_irq_step(board, 40), 21);
  for (uint16_t ack : {0xC000, 0xC001, 0xC003}) {
    SCOPED_TRACE(ack);
    board.irq_requested.set();
    cpu_write(cart, ack, 0xFD);
    EXPECT_FALSE(board.poll_irq());
  }
  // Disabled, the counter reaches 0 without an IRQ on its way.
  for (int i = 0; i < 6; ++i) board.clock_scanline();
  EXPECT_EQ(first_irq_step(board, 40), 0);
  // Enabled again, a pending request is dropped by the acknowledging writes.
  cpu_write_all(cart, {{0xC001, 0x00}, {0xC002, 0x00}});
  for (int i = 0; i < 3; ++i) board.clock_scanline();
  for (int i = 0; i < 10; ++i) board.notify_cpu_cycle();
  cpu_write(cart, 0xC003, 0x00);
  EXPECT_EQ(first_irq_step(board, 40), 0);
  // The count form: the delay spent in one call.
  cpu_write_all(cart, {{0xC001, 0x00}, {0xC002, 0x00}});
  for (int i = 0; i < 3; ++i) board.clock_scanline();
  board.notify_cpu_cycles(20);
  EXPECT_FALSE(board.poll_irq());
  board.notify_cpu_cycles(1);
  EXPECT_TRUE(board.poll_irq());
}

}  // namespace
