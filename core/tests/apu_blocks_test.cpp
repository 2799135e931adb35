/*
 * Checks the small counting units of the sound channels one at a time, with no Apu around them.
 * Each test builds a fresh divider, envelope or length counter, sets it up directly and clocks it
 * by hand, so a wrong count points at the unit itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "apu/pulse/divider.h"
#include "apu/pulse/envelope.h"
#include "apu/pulse/length_counter.h"

TEST(ApuDivider, clocks_every_period_plus_one_calls) {
  // The first call on a fresh divider clocks, its count being 0, and the loop ends on the fifth
  // clock: with period 7 it makes 33 calls and clocks on calls 0, 8, 16, 24 and 32.
  for (uint16_t period : {0, 1, 7, 100, 0x7FF}) {
    ApuDivider d;
    d.period = period;
    std::vector<int> clock_calls;
    for (int call = 0; call < 4 * (period + 1) + 1; ++call)
      if (d.clock()) clock_calls.push_back(call);
    ASSERT_EQ(clock_calls.size(), 5u) << "period " << period;
    for (size_t i = 1; i < clock_calls.size(); ++i)
      EXPECT_EQ(clock_calls[i] - clock_calls[i - 1], period + 1) << "period " << period;
  }
}

TEST(ApuDivider, new_period_leaves_count_alone) {
  ApuDivider d;
  d.period = 10;
  d.clock();  // reloads to 10
  d.period = 3;
  EXPECT_EQ(d.count, 10);
  int calls = 0;
  while (!d.clock()) ++calls;
  EXPECT_EQ(calls, 10);  // runs out the old count before the new period applies
}

// Envelope outputs after each quarter-frame clock, starting from a restart request.
static std::vector<int> envelope_run(uint8_t control, int clocks) {
  Envelope e;
  e.write_control(control);
  e.start = true;
  std::vector<int> out;
  for (int i = 0; i < clocks; ++i) {
    e.clock();
    out.push_back(e.output());
  }
  return out;
}

TEST(Envelope, decays_and_loops_or_holds) {
  std::vector<int> decay;
  for (int v = 15; v >= 0; --v) decay.push_back(v);

  // One-shot, divider period 0: 15 down to 0, then stays at 0.
  std::vector<int> one_shot = decay;
  // The first clock only serves the restart and puts out 15, so 16 clocks reach 0 and 19 leave
  // three to show what follows.
  one_shot.insert(one_shot.end(), {0, 0, 0});
  EXPECT_EQ(envelope_run(0x00, 19), one_shot);

  // Loop: wraps from 0 back to 15.
  std::vector<int> loop = decay;
  loop.insert(loop.end(), {15, 14, 13});
  EXPECT_EQ(envelope_run(0x20, 19), loop);

  // Divider period 2: each volume step takes three clocks.
  EXPECT_EQ(envelope_run(0x02, 7), (std::vector<int>{15, 15, 15, 14, 14, 14, 13}));

  // Constant volume ignores the decay.
  EXPECT_EQ(envelope_run(0x17, 4), (std::vector<int>{7, 7, 7, 7}));
}

TEST(Envelope, restart_reloads_mid_decay) {
  Envelope e;
  e.start = true;
  // One clock for the restart to 15, then five steps down to 10.
  for (int i = 0; i < 6; ++i) e.clock();
  EXPECT_EQ(e.output(), 10);
  e.start = true;
  e.clock();
  EXPECT_EQ(e.output(), 15);
}

TEST(LengthCounter, loads_from_bits_three_to_seven) {
  struct Case {
    uint8_t reg;
    uint8_t count;
  };
  // The top five bits pick the table entry: 0x00 and 0x07 both give entry 0, 0x08 entry 1 and 0xF8
  // entry 31.
  for (Case c : {Case{0x00, 10}, Case{0x07, 10}, Case{0x08, 254}, Case{0x18, 2}, Case{0x80, 12},
                 Case{0xC0, 192}, Case{0xF8, 30}}) {
    LengthCounter l;
    l.set_enabled(true);
    l.load(c.reg);
    EXPECT_EQ(l.count, c.count) << "register " << int(c.reg);
  }
}

TEST(LengthCounter, disable_halt_and_clock) {
  LengthCounter l;
  l.load(0x08);
  EXPECT_EQ(l.count, 0) << "a load while disabled is ignored";

  l.set_enabled(true);
  l.load(0x18);  // 2
  l.halted = true;
  l.clock();
  EXPECT_EQ(l.count, 2) << "halted counters hold";
  l.halted = false;
  l.clock();
  l.clock();
  // One clock more than the count of 2 needs, so a wrap below 0 would show.
  l.clock();
  EXPECT_EQ(l.count, 0) << "counts down to 0 and stops";

  l.load(0x08);
  l.set_enabled(true);
  EXPECT_EQ(l.count, 254) << "enabling keeps the count";
  l.set_enabled(false);
  EXPECT_EQ(l.count, 0);
  EXPECT_FALSE(l.enabled);
}
