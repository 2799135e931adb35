#include <gtest/gtest.h>

#include <vector>

#include "apu/apu.h"

namespace {
// Pulse 1's looping envelope (divider period 0) changes on every quarter-frame clock; pulse 2's
// unhalted length counter drops on every half-frame clock.
void arm_probes(Apu& apu) {
  // Enabled first, because a length load while the channel is disabled is ignored. The load of 254
  // is far more half frames than a test runs, so pulse 2's count does not run out and keeps
  // marking each clock.
  apu.write_register(0x4015, 0x03);
  apu.write_register(0x4000, 0x20);
  apu.write_register(0x4003, 0x08);
  apu.write_register(0x4004, 0x00);
  apu.write_register(0x4007, 0x08);
}

struct Events {
  std::vector<uint64_t> quarter, half, irq;
  uint64_t restart = 0;
};

// Ticks through one whole sequence, noting the `cycles` value each event happened on. The frame
// interrupt is acknowledged through $4015 as soon as it shows, so each raising cycle is seen.
Events run_sequence(Apu& apu) {
  Events e;
  // The bound is past the longest sequence, 41566 cycles, so a restart that does not come ends the
  // loop with `restart` at 0 instead of hanging.
  for (int i = 0; i < 50000; ++i) {
    const uint64_t c = apu.cycles;
    const uint8_t decay = apu.pulse1.envelope.decay_count;
    const uint8_t length = apu.pulse2.length.count;
    apu.tick();
    if (apu.pulse1.envelope.decay_count != decay) e.quarter.push_back(c);
    if (apu.pulse2.length.count != length) e.half.push_back(c);
    if (apu.read_status() & 0x40) e.irq.push_back(c);
    // The step from 0 to 1 is the ordinary count of a new Apu and not a restart.
    if (apu.cycles == 1 && c != 0) {
      e.restart = c;
      break;
    }
  }
  return e;
}
}  // namespace

TEST(FrameSequencer, cycle_tables_for_both_timings_and_modes) {
  using V = std::vector<uint64_t>;
  struct Case {
    CartTiming timing;
    uint8_t frame_counter;  // $4017
    Events expected;
  };
  const Case cases[] = {
      {CartTiming::NTSC,
       0x00,
       {V{7457, 14913, 22371, 29829}, V{14913, 29829}, V{29828, 29829, 29830}, 29830}},
      {CartTiming::NTSC, 0x40, {V{7457, 14913, 22371, 29829}, V{14913, 29829}, V{}, 29830}},
      {CartTiming::NTSC, 0x80, {V{7457, 14913, 22371, 37281}, V{14913, 37281}, V{}, 37282}},
      {CartTiming::PAL,
       0x00,
       {V{8313, 16627, 24939, 33252}, V{16627, 33252}, V{33252, 33253, 33254}, 33254}},
      {CartTiming::PAL, 0x80, {V{8313, 16627, 24939, 41565}, V{16627, 41565}, V{}, 41566}},
      // Dendy keeps the NTSC sequencer: only PAL selects the other table.
      {CartTiming::Dendy,
       0x00,
       {V{7457, 14913, 22371, 29829}, V{14913, 29829}, V{29828, 29829, 29830}, 29830}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "timing " << int(c.timing) << " $4017=" << int(c.frame_counter));
    Apu apu(nullptr, c.timing);
    arm_probes(apu);
    apu.write_register(0x4017, c.frame_counter);
    // The write comes at cycle 0, so it takes effect on the fourth tick. With $4017 at 0x80 the
    // extra clocks of the switch fall in this wait, before any event is noted.
    for (int i = 0; i < 4; ++i) apu.tick();
    ASSERT_EQ(apu.cycles, 1u);
    Events seen = run_sequence(apu);
    EXPECT_EQ(seen.quarter, c.expected.quarter);
    EXPECT_EQ(seen.half, c.expected.half);
    EXPECT_EQ(seen.irq, c.expected.irq);
    EXPECT_EQ(seen.restart, c.expected.restart);
    // The next sequence runs the same way.
    Events again = run_sequence(apu);
    EXPECT_EQ(again.quarter, c.expected.quarter);
    EXPECT_EQ(again.restart, c.expected.restart);
  }
}

TEST(FrameSequencer, interrupt_stays_until_acknowledged) {
  Apu apu(nullptr, CartTiming::NTSC);
  // Cycles 0 to 29830 are 29831 ticks, the last of them the restart.
  for (int i = 0; i < 29831; ++i) apu.tick();
  EXPECT_EQ(apu.cycles, 1u);
  EXPECT_TRUE(apu.irq_level());
  // These ticks end well before the next raise at 29828, so the flag still seen is the old one.
  for (int i = 0; i < 10000; ++i) apu.tick();
  EXPECT_TRUE(apu.frame_irq_flag.is_present());
  EXPECT_EQ(apu.read_status() & 0x40, 0x40);
  EXPECT_FALSE(apu.irq_level());
}

// The default rule waits 4 cycles after an even count, 3 after an odd one, turning the phase of
// the sequence over; the console's fixed phase waits 3 after an even count and 4 after an odd.
TEST(FrameSequencer, frame_counter_write_waits_three_or_four_cycles) {
  struct Case {
    bool fixed_phase;
    bool odd;
    int delay;
  };
  for (Case c :
       {Case{false, false, 4}, Case{false, true, 3}, Case{true, false, 3}, Case{true, true, 4}}) {
    SCOPED_TRACE(testing::Message() << "fixed phase " << c.fixed_phase << " odd " << c.odd);
    Apu apu(nullptr, CartTiming::NTSC);
    apu.set_fixed_phase(c.fixed_phase);
    arm_probes(apu);
    apu.write_register(0x4015, 0x07);
    apu.write_register(0x4008, 0x05);
    apu.write_register(0x400B, 0x08);  // triangle note: linear counter reload pending
    apu.write_register(0x4005, 0x81);  // pulse 2 sweep: add, shift 1
    apu.pulse2.timer.period = 100;
    if (c.odd) apu.tick();
    ASSERT_EQ(apu.cycles % 2, c.odd ? 1u : 0u);

    apu.write_register(0x4017, 0x80);
    EXPECT_EQ(apu.frame_write_delay, c.delay);
    for (int i = 1; i < c.delay; ++i) apu.tick();
    EXPECT_EQ(apu.frame_mode, FrameMode::Step4) << "not yet";
    EXPECT_EQ(apu.pulse2.length.count, 254);

    apu.tick();
    EXPECT_EQ(apu.frame_mode, FrameMode::Step5);
    EXPECT_EQ(apu.cycles, 1u) << "sequence restarted";
    // The switch to 5-step mode clocks everything a half frame clocks.
    EXPECT_EQ(apu.pulse2.length.count, 253);
    EXPECT_EQ(apu.pulse1.envelope.decay_count, 15);
    EXPECT_EQ(apu.triangle.linear_count, 5);
    EXPECT_EQ(apu.pulse2.timer.period, 150);
  }
}

TEST(FrameSequencer, four_step_write_does_not_clock) {
  Apu apu(nullptr, CartTiming::NTSC);
  arm_probes(apu);
  apu.write_register(0x4017, 0x00);
  for (int i = 0; i < 4; ++i) apu.tick();
  EXPECT_EQ(apu.cycles, 1u);
  EXPECT_EQ(apu.pulse2.length.count, 254);
}

TEST(FrameSequencer, second_write_restarts_the_wait) {
  Apu apu(nullptr, CartTiming::NTSC);
  apu.write_register(0x4017, 0x80);
  apu.tick();
  apu.tick();
  apu.write_register(0x4017, 0x00);  // cycles is 2: four more cycles, with the new value
  for (int i = 0; i < 3; ++i) apu.tick();
  // The first write would have landed on the fourth tick and put `cycles` back to 1; a count of 5
  // shows that it was replaced.
  EXPECT_EQ(apu.cycles, 5u);
  apu.tick();
  EXPECT_EQ(apu.cycles, 1u);
  EXPECT_EQ(apu.frame_mode, FrameMode::Step4);
}

TEST(FrameSequencer, inhibit_clears_pending_interrupt_at_once) {
  Apu apu(nullptr, CartTiming::NTSC);
  apu.frame_irq_flag.set();
  apu.write_register(0x4017, 0x40);
  EXPECT_FALSE(apu.frame_irq_flag.is_present());
  EXPECT_TRUE(apu.irq_disabled);
  EXPECT_EQ(apu.frame_write_delay, 4) << "the mode change itself still waits";

  apu.frame_irq_flag.set();
  apu.write_register(0x4017, 0x00);
  EXPECT_TRUE(apu.frame_irq_flag.is_present()) << "clearing bit 6 does not acknowledge";
}

namespace {

// With the console's rule the sequence keeps the CPU cycle's parity through writes on either
// phase and through its own restarts (the pulse timers, on odd counts, then never slip); the
// default rule turns it over on every write.
TEST(FrameSequencer, fixed_phase_keeps_the_count_on_the_cpu_cycles_parity) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    Apu apu(nullptr, CartTiming::NTSC);
    apu.set_fixed_phase(fixed);
    uint64_t ticks = 0;
    bool kept = true;
    // Writes of both modes on both phases, with whole sequences (natural restarts) between.
    for (int write = 0; write < 8; ++write) {
      apu.write_register(0x4017, write % 4 < 2 ? 0x00 : 0x80);
      const int run = 40000 + write;
      for (int i = 0; i < run; ++i, ++ticks) {
        apu.tick();
        kept = kept && (apu.cycles & 1) == ((ticks + 1) & 1);
      }
    }
    EXPECT_EQ(kept, fixed);
  }
}

}  // namespace
