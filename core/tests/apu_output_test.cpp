/*
 * Drives the APU with ticks and register writes and checks what comes out: sample counts and
 * filtered levels, the $4015 status bits, and the state after power-up and reset. Samples pile up
 * inside the Apu until take_samples() removes them, while the filter states and the fractional
 * sample count carry on from one run() to the next. Several tests set fields such as
 * triangle.duty_idx directly, to isolate one source of sound or to give a later clear something to
 * remove.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "apu/apu.h"

namespace {
struct ConstantBoard final : Mapper {
  float value = 0.0f;
  float get_sample() override { return value; }
  std::string_view type_name() const override { return "ConstantBoard"; }
};

std::vector<float> run(Apu& apu, int cycles) {
  for (int i = 0; i < cycles; ++i) apu.tick();
  return apu.take_samples();
}
}  // namespace

TEST(ApuOutput, sample_rate) {
  struct Case {
    CartTiming timing;
    int cpu_clock;
  };
  // Each clock value is one second of CPU cycles, so the count is the sample rate itself: for
  // NTSC, 1,789,773 / 40.584 is about 44,100. The margin of 1 allows for a last sample that is not
  // quite due.
  for (Case c : {Case{CartTiming::NTSC, 1789773}, Case{CartTiming::PAL, 1662607},
                 Case{CartTiming::Dendy, 1773448}}) {
    Apu apu(nullptr, c.timing);
    size_t n = run(apu, c.cpu_clock).size();
    EXPECT_NEAR(double(n), 44100.0, 1.0) << "timing " << int(c.timing);
  }
}

TEST(ApuOutput, one_ntsc_frame_yields_733_or_734_samples) {
  Apu apu(nullptr, CartTiming::NTSC);
  EXPECT_NEAR(apu.cycles_per_sample, 40.584f, 0.001f);
  // Frames alternate between 29,780 and 29,781 CPU cycles.
  for (int frame = 0; frame < 6; ++frame) {
    // 29,780 / 40.584 is about 733.8. The remainder carries into the next frame, so a frame gives
    // 733 samples or, when enough has built up, 734.
    size_t n = run(apu, 29780 + frame % 2).size();
    EXPECT_TRUE(n == 733 || n == 734) << "frame " << frame << ": " << n;
  }
}

TEST(ApuOutput, silence_stays_at_zero) {
  Cart cart;  // the placeholder board adds nothing
  Apu apu(&cart, CartTiming::NTSC);
  apu.triangle.duty_idx = 15;  // the triangle idles at whatever step it stopped on; here, level 0
  std::vector<float> s = run(apu, 29781);
  ASSERT_FALSE(s.empty());
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return x == 0.0f; }));
}

// A constant level is a step into the filter chain: it shows up at once and the two high-pass
// filters then bring it back towards 0.
TEST(ApuOutput, constant_step_decays_to_zero) {
  struct Case {
    const char* what;
    float step;
  };
  for (Case c : {Case{"DMC level 64", 64 * 0.00335f}, Case{"board sample 0.25", 0.25f}}) {
    SCOPED_TRACE(c.what);
    Cart cart;
    auto board = std::make_unique<ConstantBoard>();
    Apu apu(&cart, CartTiming::NTSC);
    apu.triangle.duty_idx = 15;
    // 0.25 is exact in binary, so this float comparison picks out the board case; the DMC step is
    // about 0.214.
    if (c.step == 0.25f) {
      board->value = 0.25f;
      cart.mapper = std::move(board);
      // The board went into the cartridge after the Apu was built, so the cartridge is attached
      // again.
      apu.attach(&cart);
    } else {
      apu.write_register(0x4011, 64);
      ASSERT_EQ(apu.dmc.level, 64);
    }
    // Half a second gives about 22,050 samples, so index size / 10 below is sample 2,205, which is
    // 50 ms in.
    std::vector<float> s = run(apu, 1789773 / 2);
    auto peak = std::max_element(s.begin(), s.end());
    // For the 0.25 step the peak must lie above 0.2 and may not pass 0.25: the filters may shave
    // the step but not overshoot it.
    EXPECT_GT(*peak, 0.8f * c.step);
    EXPECT_LE(*peak, c.step);
    EXPECT_LT(peak - s.begin(), 10) << "the step arrives within a few samples";
    // Two high-pass stages in a row undershoot a little below 0 before settling.
    auto low = std::min_element(s.begin(), s.end());
    EXPECT_GT(*low, -0.2f * c.step);
    EXPECT_LT(std::fabs(s.back()), 1e-4f);
    EXPECT_LT(s[s.size() / 10], 0.1f * c.step) << "mostly gone after 50 ms";
  }
}

TEST(ApuOutput, take_samples_hands_over_and_leaves_room) {
  Apu apu(nullptr, CartTiming::NTSC);
  // 1,000 / 40.584 is about 24.6 and only whole samples come out, hence 24 below.
  for (int i = 0; i < 1000; ++i) apu.tick();
  std::vector<float> first = apu.take_samples();
  EXPECT_EQ(first.size(), 24u);
  EXPECT_TRUE(apu.samples.empty());
  // Room for 800 holds a whole NTSC frame, at most 734 samples, without reallocating.
  EXPECT_GE(apu.samples.capacity(), 800u);
  EXPECT_TRUE(apu.take_samples().empty());
}

TEST(ApuStatus, read_composes_channel_bits) {
  Apu apu(nullptr, CartTiming::NTSC);
  EXPECT_EQ(apu.read_status(), 0x00);
  // Channels are enabled first because a length load is ignored while its channel is disabled.
  apu.write_register(0x4015, 0x1F);
  apu.write_register(0x4003, 0x08);
  apu.write_register(0x400B, 0x08);
  apu.write_register(0x4013, 0x01);
  apu.write_register(0x4015, 0x1F);  // starts the DMC reader now that it has a length
  apu.frame_irq_flag.set();
  apu.dmc.irq_flag.set();
  // 0xD5 is bits 7 (DMC interrupt), 6 (frame interrupt), 4, 2 and 0. The read clears bit 6 alone,
  // so the next one gives 0x95.
  EXPECT_EQ(apu.read_status(), 0xD5) << "pulse 1, triangle, DMC reader, both interrupts";
  EXPECT_EQ(apu.read_status(), 0x95) << "the frame interrupt was acknowledged";
  apu.write_register(0x4007, 0x08);
  apu.write_register(0x400F, 0x08);
  EXPECT_EQ(apu.read_status() & 0x0F, 0x0F);
  EXPECT_EQ(apu.read_status() & 0x20, 0) << "bit 5 always reads 0";
}

TEST(ApuStatus, disabling_channels) {
  Apu apu(nullptr, CartTiming::NTSC);
  apu.write_register(0x4015, 0x0F);
  apu.write_register(0x4008, 0x7F);
  apu.write_register(0x400B, 0x08);
  // Nonzero values set by hand give the last $4015 write something to clear.
  apu.triangle.linear_count = 9;
  apu.noise.envelope_enabled = true;
  apu.write_register(0x400F, 0x08);
  apu.write_register(0x4015, 0x00);
  EXPECT_EQ(apu.triangle.length.count, 0);
  EXPECT_EQ(apu.triangle.linear_count, 0);
  EXPECT_EQ(apu.noise.length.count, 0);
  EXPECT_FALSE(apu.noise.envelope_enabled);
  EXPECT_FALSE(apu.noise.length.enabled);
}

TEST(ApuReset, clears_counters_and_keeps_the_rest) {
  Apu apu(nullptr, CartTiming::NTSC);
  apu.write_register(0x4015, 0x1F);
  for (uint16_t reg : {0x4003, 0x4007, 0x400B, 0x400F}) apu.write_register(reg, 0x08);
  apu.write_register(0x4013, 0x05);
  apu.write_register(0x4015, 0x1F);
  apu.write_register(0x4011, 40);
  // Bit 7 selects the five-step mode. Power-up gives the four-step one, so the check after reset()
  // can tell a kept mode from a default.
  apu.write_register(0x4017, 0x80);
  for (int i = 0; i < 5000; ++i) apu.tick();
  apu.triangle.linear_count = 3;
  apu.noise.envelope_enabled = true;
  apu.frame_irq_flag.set();
  const Apu before = apu;

  apu.reset();
  for (const LengthCounter* l :
       {&apu.pulse1.length, &apu.pulse2.length, &apu.triangle.length, &apu.noise.length}) {
    EXPECT_EQ(l->count, 0);
    EXPECT_FALSE(l->enabled);
  }
  EXPECT_EQ(apu.triangle.linear_count, 0);
  EXPECT_FALSE(apu.noise.envelope_enabled);
  EXPECT_EQ(apu.dmc.reader.remaining, 0);
  EXPECT_EQ(apu.cycles, 0u);
  EXPECT_EQ(apu.sample_cycles, 0.0f);

  EXPECT_EQ(apu.frame_mode, FrameMode::Step5);
  EXPECT_TRUE(apu.frame_irq_flag.is_present());
  EXPECT_EQ(apu.dmc.level, before.dmc.level);
  EXPECT_EQ(apu.noise.shift_reg, before.noise.shift_reg);
  EXPECT_EQ(apu.high_pass_filter0, before.high_pass_filter0);
  EXPECT_EQ(apu.pulse1.envelope, before.pulse1.envelope);
}

TEST(ApuPowerUp, initial_state) {
  Apu apu(nullptr, CartTiming::PAL);
  EXPECT_EQ(apu.timing, Timing::PAL);
  EXPECT_EQ(apu.dmc.timing, CartTiming::PAL);
  EXPECT_TRUE(apu.dmc.silence);
  // The register must not start at 0: XOR feedback from all zeros yields only zeros.
  EXPECT_EQ(apu.noise.shift_reg, 1);
  EXPECT_EQ(apu.frame_mode, FrameMode::Step4);
  EXPECT_FALSE(apu.irq_level());
  // Dendy counts as Ntsc here, although its sample period follows its own CPU clock.
  for (CartTiming t : {CartTiming::NTSC, CartTiming::World, CartTiming::Dendy, CartTiming::Unknown})
    EXPECT_EQ(Apu(nullptr, t).timing, Timing::Ntsc);
}

// After a sound stops, the decaying filter states must not linger as subnormal floats (they would
// stay there for good and make every cycle's arithmetic slow): they end at exactly 0.
TEST(ApuOutput, filter_states_settle_to_exact_zero_after_a_sound) {
  Cart cart;
  Apu apu(&cart, CartTiming::NTSC);
  apu.triangle.duty_idx = 15;  // level 0: the step below is the only sound
  apu.write_register(0x4011, 50);
  run(apu, 20000);
  apu.write_register(0x4011, 0);
  run(apu, 1789773 * 3);
  // high_pass_filter0.previous_input is left out because it holds the raw input, not a decaying
  // value.
  for (float state :
       {apu.high_pass_filter0.previous_output, apu.high_pass_filter0.delta,
        apu.high_pass_filter1.previous_output, apu.high_pass_filter1.previous_input,
        apu.high_pass_filter1.delta, apu.low_pass_filter.previous_output, apu.low_pass_filter.delta,
        apu.quality_filter.previous_output, apu.quality_filter.delta})
    EXPECT_EQ(state, 0.0f);
}
