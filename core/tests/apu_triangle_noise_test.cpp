/*
 * Drives the triangle and noise channels through register writes and direct field changes, then
 * checks sequencer position, output level and counters. The triangle tests share a helper that
 * leaves both of its gating counters loaded, so clocking the timer moves the sequence at once. The
 * noise tests count how many shifts bring the register back to its start, and check the period
 * table per cartridge timing and what a length write leaves untouched.
 */
#include <gtest/gtest.h>

#include "apu/apu.h"
#include "apu/noise.h"
#include "apu/triangle/triangle.h"

namespace {
// The length counter is enabled before the 0x400B write because a disabled one ignores loads. 0x7F
// leaves the control flag clear with a reload value of 127.
Triangle playing_triangle(uint16_t period) {
  Triangle t;
  t.length.set_enabled(true);
  t.write_register(0x4008, 0x7F);
  t.write_register(0x400A, uint8_t(period & 0xFF));
  t.write_register(0x400B, uint8_t(0x08 | (period >> 8)));
  t.clock_linear();  // loads the linear counter
  return t;
}
}  // namespace

TEST(Triangle, ultrasonic_periods_freeze_the_sequence) {
  struct Case {
    uint16_t period;
    bool advances;
  };
  for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{0x7FD, true},
                 Case{0x7FE, false}, Case{0x7FF, false}}) {
    Triangle t = playing_triangle(c.period);
    t.duty_idx = 5;
    // The divider counts period + 1 clocks per step, so this is exactly three steps: 5 to 8 when
    // the sequence runs.
    for (int i = 0; i < 3 * (c.period + 1); ++i) t.clock_timer();
    if (c.advances) {
      EXPECT_EQ(t.duty_idx, 8u) << "period " << c.period;
    } else {
      EXPECT_EQ(t.duty_idx, 5u) << "period " << c.period;
      EXPECT_EQ(t.output(), 10) << "holds its level, period " << c.period;
    }
  }
}

TEST(Triangle, sequence_wraps_after_thirty_two_steps) {
  Triangle t = playing_triangle(2);
  std::vector<int> levels;
  for (int step = 0; step < 34; ++step) {
    levels.push_back(t.output());
    for (int i = 0; i < 3; ++i) t.clock_timer();  // period 2: a step every 3 cycles
  }
  EXPECT_EQ(levels.front(), 15);
  EXPECT_EQ(levels[15], 0);
  EXPECT_EQ(levels[16], 0);
  EXPECT_EQ(levels[31], 15);
  EXPECT_EQ(levels[32], 15) << "back at the start";
  EXPECT_EQ(levels[33], 14);
}

TEST(Triangle, stopped_counters_hold_the_level) {
  for (bool stop_length : {true, false}) {
    Triangle t = playing_triangle(10);
    for (int i = 0; i < 12 * 7; ++i) t.clock_timer();
    const uint64_t idx = t.duty_idx;
    // A nonzero level is needed to tell holding apart from falling silent at 0.
    ASSERT_NE(t.output(), 0);
    if (stop_length) {
      t.length.set_enabled(false);
    } else {
      t.linear_count = 0;
    }
    // At 11 clocks per step a running sequence would move 45 or 46 steps, not a multiple of 32, so
    // it could not land on the same index by chance.
    for (int i = 0; i < 500; ++i) t.clock_timer();
    EXPECT_EQ(t.duty_idx, idx);
    EXPECT_EQ(t.output(), Triangle::kSequence[idx]);
  }
}

TEST(Triangle, linear_counter_reload_and_control_flag) {
  // Control flag set: reloaded on every quarter frame.
  Triangle held = playing_triangle(100);
  held.write_register(0x4008, 0x85);
  held.write_register(0x400B, 0x08);
  for (int i = 0; i < 4; ++i) {
    held.clock_linear();
    EXPECT_EQ(held.linear_count, 5);
  }
  // Control flag clear: one reload, then counts down to 0.
  Triangle t = playing_triangle(100);
  t.write_register(0x4008, 0x03);
  // The helper already used up its reload, so this write requests another; without it the counter
  // would go on down from 127.
  t.write_register(0x400B, 0x08);
  std::vector<int> counts;
  for (int i = 0; i < 6; ++i) {
    t.clock_linear();
    counts.push_back(t.linear_count);
  }
  EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0, 0, 0}));
}

// Steps until the shift register comes back to its power-up value.
static int noise_cycle_length(bool short_mode) {
  Noise n;
  n.loop_enabled = short_mode;
  int steps = 0;
  // The body runs before the test because the register already starts at 1. The cap exceeds the
  // longest expected cycle, 32767, so a register that never returns still ends the loop.
  do {
    n.clock_timer();  // period 0: every other call shifts
    n.clock_timer();
    ++steps;
  } while (n.shift_reg != 1 && steps < 40000);
  return steps;
}

TEST(Noise, shift_register_pattern_lengths) {
  EXPECT_EQ(noise_cycle_length(true), 93);
  EXPECT_EQ(noise_cycle_length(false), 32767);
}

TEST(Noise, period_table_follows_timing) {
  struct Case {
    CartTiming timing;
    uint16_t index2, index15;
  };
  for (Case c : {Case{CartTiming::NTSC, 16, 4068}, Case{CartTiming::PAL, 14, 3778},
                 Case{CartTiming::Dendy, 16, 4068}, Case{CartTiming::World, 16, 4068},
                 Case{CartTiming::Unknown, 16, 4068}}) {
    Apu apu(nullptr, c.timing);
    EXPECT_EQ(apu.noise.timing, c.timing);
    // The divider is loaded with one less than the CPU cycles per step.
    apu.write_register(0x400E, 0x02);
    EXPECT_EQ(apu.noise.timer.period + 1, c.index2);
    apu.write_register(0x400E, 0x8F);
    EXPECT_EQ(apu.noise.timer.period + 1, c.index15);
    EXPECT_TRUE(apu.noise.loop_enabled);
  }
}

TEST(Noise, note_start_keeps_shift_register_and_divider) {
  Noise n;
  n.length.set_enabled(true);
  n.write_register(0x400E, 0x03);
  // Moves the register and divider off their initial values, so that a reset by the 0x400F write
  // would show.
  for (int i = 0; i < 1000; ++i) n.clock_timer();
  const Noise before = n;
  n.write_register(0x400F, 0x08);
  EXPECT_EQ(n.shift_reg, before.shift_reg);
  EXPECT_EQ(n.timer, before.timer);
  EXPECT_EQ(n.length.count, 254);
  EXPECT_TRUE(n.envelope.start);
}

TEST(Noise, output_gated_by_bit_zero_and_length) {
  Noise n;
  n.length.set_enabled(true);
  n.write_register(0x400C, 0x19);  // constant volume 9
  n.write_register(0x400F, 0x08);
  n.shift_reg = 0x0002;
  EXPECT_EQ(n.output(), 9);
  n.shift_reg = 0x0003;
  EXPECT_EQ(n.output(), 0);
  // Bit 0 is clear again, so the silence that follows can come only from the length counter.
  n.shift_reg = 0x0002;
  n.length.set_enabled(false);
  EXPECT_EQ(n.output(), 0);
}
