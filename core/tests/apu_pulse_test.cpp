/*
 * Checks the pulse channel's sweep, muting, duty patterns, length loading and timer, mostly on a
 * bare Pulse that is clocked by hand. Two tests go through a whole Apu instead, because they
 * depend on the $4015 enable bits or on how CPU cycles reach the timer. A note sounds only if the
 * length counter was enabled before register 3 loaded it, so the setup code keeps that order.
 */
#include <gtest/gtest.h>

#include "apu/apu.h"
#include "apu/pulse/pulse.h"

namespace {
// A pulse that sounds when its period allows: duty step 0 high, constant volume 15, long note.
Pulse audible_pulse(uint16_t period) {
  Pulse p;
  p.write_register(0, 0xDF);  // Duty25Neg (step 0 high), halt, constant volume 15
  // Must come before the write to register 3, whose length load would otherwise be dropped and
  // leave the pulse silent.
  p.length.set_enabled(true);
  p.write_register(3, 0x08);
  // Set last and directly: the register 3 write changes the period's high bits, and registers hold
  // only 11 bits, too few for test periods such as 0x800.
  p.timer.period = period;
  return p;
}
}  // namespace

TEST(Pulse, sweep_targets) {
  struct Case {
    PulseChannel channel;
    uint16_t period;
    uint8_t sweep_reg;  // $4001: bit 7 enable, bit 3 negate, bits 0-2 shift
    uint16_t expected;
    const char* what;
  };
  // The change is K = period >> shift. For period 100 and shift 1, K is 50: adding gives 150,
  // pulse 2 negates to 50 and pulse 1 to 49. For 0x900, K is 0x480, so pulse 1 reaches 0x47F.
  const Case cases[] = {
      {PulseChannel::One, 100, 0x89, 49, "pulse 1 negate subtracts K + 1"},
      {PulseChannel::Two, 100, 0x89, 50, "pulse 2 negate subtracts K"},
      {PulseChannel::One, 100, 0x81, 150, "add"},
      {PulseChannel::Two, 100, 0x82, 125, "add, shift 2"},
      {PulseChannel::One, 100, 0x88, 100, "negate with shift 0 does nothing"},
      {PulseChannel::One, 100, 0x80, 100, "add with shift 0 does nothing"},
      {PulseChannel::One, 100, 0x09, 100, "disabled"},
      {PulseChannel::One, 7, 0x81, 7, "period below 8"},
      {PulseChannel::One, 0x7FF, 0x81, 0xBFE, "addition is not limited to 11 bits"},
      {PulseChannel::One, 0x800, 0x81, 0x800, "period at $800 does not grow"},
      {PulseChannel::One, 0x900, 0x89, 0x47F, "negate still works above $7FF"},
      {PulseChannel::One, 8, 0x89, 3, "pulse 1 small period"},
      {PulseChannel::Two, 8, 0x89, 4, "pulse 2 small period"},
  };
  for (const Case& c : cases) {
    Pulse p;
    p.timer.period = c.period;
    p.write_register(1, c.sweep_reg);
    // A fresh pulse applies its change on the first sweep clock, so one call is enough. No note is
    // loaded: the sweep moves the period of a silent channel too.
    p.clock_sweep(c.channel);
    EXPECT_EQ(p.timer.period, c.expected) << c.what;
  }
}

TEST(Pulse, sweep_overflow_silences_until_period_rewritten) {
  Pulse p = audible_pulse(0x600);
  p.write_register(1, 0x81);  // add, shift 1
  EXPECT_EQ(p.output(), 15);
  p.clock_sweep(PulseChannel::One);
  // 0x600 + (0x600 >> 1) = 0x900.
  EXPECT_EQ(p.timer.period, 0x900);
  EXPECT_EQ(p.output(), 0) << "period above $7FF mutes";
  p.clock_sweep(PulseChannel::One);
  EXPECT_EQ(p.timer.period, 0x900) << "no further sweep changes";

  // The negate bit lifts the upper limit even with the sweep's enable bit clear.
  p.write_register(1, 0x09);  // negate, sweep disabled: same period is no longer muted
  EXPECT_EQ(p.output(), 15);

  // The low three bits, 4, replace the period's high bits and the low byte 0x00 stays, which gives
  // 0x400.
  p.write_register(3, 0x0C);  // high bits rewritten: bit 11 is cleared
  EXPECT_EQ(p.timer.period, 0x400);
}

TEST(Pulse, sweep_divider_and_reload) {
  Pulse p;
  p.timer.period = 0x100;
  p.write_register(1, 0xA7);  // enabled, sweep period 2, add, shift 7
  std::vector<int> changed_on;
  for (int clock = 1; clock <= 8; ++clock) {
    uint16_t before = p.timer.period;
    p.clock_sweep(PulseChannel::One);
    if (p.timer.period != before) changed_on.push_back(clock);
  }
  // The first clock finds the divider at 0 and applies the change; after that a sweep period of 2
  // means every third clock. Each change adds 2, since 0x100 >> 7 is 2.
  EXPECT_EQ(changed_on, (std::vector<int>{1, 4, 7}));

  // A register write reloads the divider without applying a change.
  p.write_register(1, 0xA7);
  // A nonzero count keeps this clock from applying a change. Plain counting would take it to 0, so
  // the 2 expected below proves a reload.
  p.sweep_count = 1;
  uint16_t before = p.timer.period;
  p.clock_sweep(PulseChannel::One);
  EXPECT_EQ(p.timer.period, before);
  EXPECT_EQ(p.sweep_count, 2);
  EXPECT_FALSE(p.sweep_reload);
}

TEST(Pulse, output_muting) {
  struct Case {
    uint16_t period;
    bool negate;
    bool note;
    int expected;
  };
  // The pulse sounds for periods 8 to 0x7FF. Negate removes only the upper limit, so period 5
  // stays muted with it.
  const Case cases[] = {
      {8, false, true, 15},     {7, false, true, 0},     {0, false, true, 0},
      {0x7FF, false, true, 15}, {0x800, false, true, 0}, {0x800, true, true, 15},
      {100, false, false, 0},   {5, true, true, 0},
  };
  for (const Case& c : cases) {
    Pulse p = audible_pulse(c.period);
    p.sweep_negate = c.negate;
    if (!c.note) p.length.set_enabled(false);
    EXPECT_EQ(p.output(), c.expected) << "period " << c.period << " negate " << c.negate;
  }
}

TEST(Pulse, duty_sequences) {
  const char* expected[] = {"01000000", "01100000", "01111000", "10011111"};
  for (uint8_t mode = 0; mode < 4; ++mode) {
    Pulse p = audible_pulse(8);
    p.write_register(0, uint8_t(mode << 6 | 0x1F));
    std::string seen;
    for (int step = 0; step < 8; ++step) {
      // Setting the step directly reads the pattern from left to right without involving the
      // timer.
      p.duty_idx = uint64_t(step);
      seen += p.output() ? '1' : '0';
    }
    EXPECT_EQ(seen, expected[mode]) << "duty mode " << int(mode);
  }
}

TEST(Pulse, fourth_register_restarts_sequence_not_divider) {
  Pulse p = audible_pulse(50);
  // At period 50 the timer clocks once every 51 calls, so 130 calls move the duty step and stop
  // partway through a count.
  for (int i = 0; i < 130; ++i) p.clock_timer();
  ASSERT_NE(p.duty_idx, 0u);
  uint16_t count = p.timer.count;
  // Building the pulse already wrote register 3, so the flag is cleared to show that the next
  // write sets it.
  p.envelope.start = false;
  p.write_register(3, 0x00);
  EXPECT_EQ(p.duty_idx, 0u);
  EXPECT_EQ(p.timer.count, count);
  EXPECT_TRUE(p.envelope.start);
}

TEST(Pulse, length_load_ignored_while_disabled_in_status) {
  Cart cart;
  Apu apu(&cart, CartTiming::NTSC);
  apu.write_register(0x4007, 0x08);
  EXPECT_EQ(apu.pulse2.length.count, 0);
  apu.write_register(0x4015, 0x02);
  apu.write_register(0x4007, 0x08);
  // The value 0x08 holds length index 1 in its upper five bits, which stands for 254.
  EXPECT_EQ(apu.pulse2.length.count, 254);
}

// Through the APU the timer moves on every other CPU cycle: one waveform is 16 x (P + 1) cycles.
TEST(Pulse, waveform_period_in_cpu_cycles) {
  for (uint16_t period : {8, 10, 200}) {
    Cart cart;
    Apu apu(&cart, CartTiming::NTSC);
    apu.write_register(0x4015, 0x01);
    apu.write_register(0x4000, 0xBF);  // Duty50, halted, constant 15
    apu.write_register(0x4002, uint8_t(period & 0xFF));
    apu.write_register(0x4003, uint8_t(period >> 8));
    std::vector<int> rises;
    int last = apu.pulse1.output();
    // Eight duty steps of period + 1 timer clocks, at two CPU cycles each, make 16 x (P + 1): 144
    // cycles for period 8. Three waveforms and two spare cycles leave room for three rises.
    for (int cycle = 0; cycle < 16 * (period + 1) * 3 + 2; ++cycle) {
      apu.tick();
      int now = apu.pulse1.output();
      if (now && !last) rises.push_back(cycle);
      last = now;
    }
    // With fewer than two rises the loop below would compare nothing and pass.
    ASSERT_GE(rises.size(), 3u) << "period " << period;
    for (size_t i = 1; i < rises.size(); ++i)
      EXPECT_EQ(rises[i] - rises[i - 1], 16 * (period + 1)) << "period " << period;
  }
}
