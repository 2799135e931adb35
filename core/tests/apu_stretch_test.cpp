// Apu::run takes whole stretches between the cycles on which something changes. It must give
// what tick() gives cycle by cycle: the samples on the same cycles, equal up to the filters'
// rounding, and the same channel, sequencer and counter state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "apu/apu.h"
#include "apu/filter_chain.h"
#include "apu/sample_clock.h"

namespace {

// run() computes the filters in double and rounds their saved states when it ends; tick()
// rounds them to float on every cycle, which alone strays from exact arithmetic by up to 1.8e-6
// within these three-frame scripts (run() itself stays within 5e-7 of exact). A level, a step
// or a sample cycle gone wrong shows well above this.
constexpr float kSoundTolerance = 5e-6f;

// A script step: a register write, or one of the two actions below, at a cycle of the run.
struct Step {
  uint64_t at;
  uint16_t addr;
  uint8_t value = 0;
};
constexpr uint16_t kReadStatus = 0x4015 | 0x8000;  // a $4015 read (acknowledges the frame IRQ)
constexpr uint16_t kReset = 0;

// What the bus watches between its looks at the APU.
auto observable(const Apu& apu) {
  return std::tuple(apu.dmc.fetch_needed(), apu.frame_irq_flag.is_present(),
                    apu.dmc.irq_flag.is_present());
}

// The bus's DMA step: fetch when the channel asks, from memory of made-up bytes.
void fetch_if_needed(Apu& apu) {
  if (!apu.dmc.fetch_needed()) return;
  const uint16_t addr = apu.dmc.take_fetch_address();
  apu.dmc.store_fetched(uint8_t(addr * 73 + 19));
}

void apply(Apu& apu, const Step& s) {
  if (s.addr == kReset) {
    apu.reset();
  } else if (s.addr == kReadStatus) {
    apu.read_status();
  } else {
    apu.write_register(s.addr, s.value);
  }
}

// Plays a script on two APUs alike: `stepped` ticks every cycle, `stretched` runs each span
// at once. Spans end where the bus would end them (at a script step or at cycles_until_event)
// or after the next of `chunks`, taken in turn.
void play(Apu& stepped, Apu& stretched, const std::vector<Step>& script, uint64_t total,
          const std::vector<uint64_t>& chunks) {
  size_t next = 0;
  size_t chunk = 0;
  for (uint64_t t = 0; t < total;) {
    for (; next < script.size() && script[next].at == t; ++next) {
      if (script[next].addr == kReadStatus) {
        ASSERT_EQ(stepped.read_status(), stretched.read_status()) << "cycle " << t;
      } else {
        apply(stepped, script[next]);
        apply(stretched, script[next]);
      }
    }
    const uint64_t until = stepped.cycles_until_event();
    uint64_t span = std::min({chunks[chunk++ % chunks.size()], until, total - t});
    if (next < script.size()) span = std::min(span, script[next].at - t);
    // Nothing the bus watches may change before the cycle cycles_until_event names.
    auto seen = observable(stepped);
    for (uint64_t i = 1; i <= span; ++i) {
      stepped.tick();
      if (observable(stepped) != seen) {
        ASSERT_EQ(i, until) << "a flag or fetch request changed early, cycle " << t + i;
        seen = observable(stepped);
      }
    }
    stretched.run(span);
    fetch_if_needed(stepped);
    fetch_if_needed(stretched);
    t += span;
  }
}

void expect_near(const HighPassFilter& a, const HighPassFilter& b) {
  EXPECT_EQ(a.alpha, b.alpha);
  EXPECT_NEAR(a.previous_output, b.previous_output, kSoundTolerance);
  EXPECT_NEAR(a.previous_input, b.previous_input, kSoundTolerance);
  EXPECT_NEAR(a.delta, b.delta, kSoundTolerance);
}

void expect_near(const LowPassFilter& a, const LowPassFilter& b) {
  EXPECT_EQ(a.alpha, b.alpha);
  EXPECT_NEAR(a.previous_output, b.previous_output, kSoundTolerance);
  EXPECT_NEAR(a.delta, b.delta, kSoundTolerance);
}

// Everything alike, the filters up to rounding.
void expect_same_apu(Apu& stepped, Apu& stretched) {
  EXPECT_EQ(stepped.pulse1, stretched.pulse1);
  EXPECT_EQ(stepped.pulse2, stretched.pulse2);
  EXPECT_EQ(stepped.triangle, stretched.triangle);
  EXPECT_EQ(stepped.noise, stretched.noise);
  EXPECT_EQ(stepped.dmc, stretched.dmc);
  EXPECT_EQ(stepped.frame_mode, stretched.frame_mode);
  EXPECT_EQ(stepped.frame_write_delay, stretched.frame_write_delay);
  EXPECT_EQ(stepped.frame_tmp, stretched.frame_tmp);
  EXPECT_EQ(stepped.irq_disabled, stretched.irq_disabled);
  EXPECT_EQ(stepped.frame_irq_flag, stretched.frame_irq_flag);
  EXPECT_EQ(stepped.cycles, stretched.cycles);
  EXPECT_EQ(stepped.sample_cycles, stretched.sample_cycles);
  EXPECT_EQ(stepped.cycles_per_sample, stretched.cycles_per_sample);
  expect_near(stepped.high_pass_filter0, stretched.high_pass_filter0);
  expect_near(stepped.high_pass_filter1, stretched.high_pass_filter1);
  expect_near(stepped.low_pass_filter, stretched.low_pass_filter);
  expect_near(stepped.quality_filter, stretched.quality_filter);
  const std::vector<float> a = stepped.take_samples();
  const std::vector<float> b = stretched.take_samples();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], kSoundTolerance) << "sample " << i;
}

struct Scenario {
  const char* what;
  CartTiming timing;
  std::vector<Step> script;
};

// About three frames each, with changes placed across sequencer clocks, sample cycles and the
// landing of $4017 writes.
std::vector<Scenario> scenarios() {
  const std::vector<Step> pulses = {
      {0, 0x4015, 0x0F},     {0, 0x4000, 0x83},     {0, 0x4001, 0x9A},     {0, 0x4002, 0x80},
      {0, 0x4003, 0x21},     {0, 0x4004, 0x5F},     {0, 0x4005, 0x86},     {0, 0x4006, 0x40},
      {0, 0x4007, 0x02},     {20000, 0x4003, 0x21}, {40000, 0x4000, 0x30}, {45001, 0x4000, 0x3F},
      {52000, 0x4006, 0x05}, {52000, 0x4007, 0x00},  // period 5: muted
      {61111, 0x4006, 0xF0}, {70000, 0x4004, 0x8A},
  };
  std::vector<Step> pulses_and_reset = pulses;
  pulses_and_reset.push_back({75000, kReset});
  pulses_and_reset.push_back({76000, 0x4015, 0x03});
  pulses_and_reset.push_back({76000, 0x4003, 0x08});
  const std::vector<Step> triangle_noise = {
      {0, 0x4015, 0x0C},     {0, 0x4008, 0xFF},     {0, 0x400A, 0x20}, {0, 0x400B, 0x00},
      {0, 0x400C, 0x3F},     {0, 0x400E, 0x83},     {0, 0x400F, 0x00}, {30000, 0x400E, 0x00},
      {41000, 0x4008, 0x05}, {41000, 0x400B, 0x08},  // the linear counter runs out
      {50000, 0x400A, 0x01}, {50000, 0x400B, 0x00},  // period 1: frozen
      {55000, 0x400A, 0x7F}, {60000, 0x400C, 0x30},  // volume 0
      {64000, 0x400C, 0x08}, {64000, 0x400F, 0x18},  // a decaying envelope
      {72000, 0x4015, 0x08},
  };
  const std::vector<Step> dmc = {
      {0, 0x4010, 0x8F},     {0, 0x4012, 0xF0},     {0, 0x4013, 0x01},
      {0, 0x4011, 0x40},     {0, 0x4015, 0x10},     {20000, 0x4011, 0x7F},
      {40000, 0x4010, 0x4E}, {40000, 0x4015, 0x10},  // a looping sample from $FC00
      {40000, 0x4012, 0xFF}, {70000, 0x4015, 0x00},  // stopped: the buffered byte still plays
      {80000, 0x4010, 0x80}, {80000, 0x4013, 0x00},  // a one-byte sample and its interrupt
      {80000, 0x4015, 0x10},
  };
  const std::vector<Step> frame_counter = {
      {0, 0x4015, 0x01},     {0, 0x4000, 0x84},     {0, 0x4002, 0x30},     {0, 0x4003, 0x08},
      {29829, kReadStatus},  {29830, kReadStatus},  {29831, kReadStatus},  {33001, 0x4017, 0x80},
      {33251, 0x4003, 0x08}, {40000, 0x4017, 0x00}, {40002, 0x4017, 0xC0},  // the second restarts
      {60001, 0x4017, 0x00}, {70000, 0x4017, 0x40}, {89000, kReadStatus},
  };
  return {
      {"pulses", CartTiming::NTSC, pulses},
      {"pulses with a reset", CartTiming::NTSC, pulses_and_reset},
      {"triangle and noise", CartTiming::NTSC, triangle_noise},
      {"dmc", CartTiming::NTSC, dmc},
      {"frame counter", CartTiming::NTSC, frame_counter},
      {"pulses on PAL", CartTiming::PAL, pulses},
      {"frame counter on PAL", CartTiming::PAL, frame_counter},
      {"dmc on PAL", CartTiming::PAL, dmc},
  };
}

}  // namespace

TEST(ApuStretch, run_gives_what_tick_gives_wherever_the_spans_end) {
  // One cycle at a time, around the sample period, prime lengths, and as long as allowed.
  const std::vector<std::vector<uint64_t>> chunkings = {{1},         {2},         {41},
                                                        {40, 41, 7}, {3, 997, 1}, {1000000}};
  for (const Scenario& s : scenarios()) {
    for (const auto& chunks : chunkings) {
      SCOPED_TRACE(std::string(s.what) + ", first span " + std::to_string(chunks[0]));
      Apu stepped(nullptr, s.timing);
      Apu stretched(nullptr, s.timing);
      play(stepped, stretched, s.script, 90000, chunks);
      expect_same_apu(stepped, stretched);
    }
  }
}

// A loaded state may hold filter coefficients without a closed form, or a sample count off the
// grid that counting in one step relies on; run() then steps cycle by cycle like tick(). (The
// count lands on the grid once it passes 32, and run() takes stretches again from there.)
TEST(ApuStretch, states_outside_the_closed_form_run_cycle_by_cycle) {
  struct Case {
    const char* what;
    void (*spoil)(Apu&);
    uint64_t cycles;
  };
  const Case cases[] = {
      {"high-pass without decay", [](Apu& a) { a.high_pass_filter0.alpha = 1.0f; }, 30000},
      {"two equal poles", [](Apu& a) { a.high_pass_filter1.alpha = a.high_pass_filter0.alpha; },
       30000},
      {"sample period below one cycle", [](Apu& a) { a.cycles_per_sample = 0.5f; }, 30000},
      {"sample count off the grid", [](Apu& a) { a.sample_cycles = 0.1f; }, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Apu stepped(nullptr, CartTiming::NTSC);
    Apu stretched(nullptr, CartTiming::NTSC);
    c.spoil(stepped);
    c.spoil(stretched);
    play(stepped, stretched, scenarios()[0].script, c.cycles, {5000});
    EXPECT_EQ(stepped.high_pass_filter0, stretched.high_pass_filter0);
    EXPECT_EQ(stepped.low_pass_filter, stretched.low_pass_filter);
    EXPECT_EQ(stepped.quality_filter, stretched.quality_filter);
    EXPECT_EQ(stepped.sample_cycles, stretched.sample_cycles);
    EXPECT_EQ(stepped.take_samples(), stretched.take_samples());
  }
}

// After a sound, silence must end in filter states of exactly 0 (not lingering subnormals),
// however the cycles are run.
TEST(ApuStretch, silence_settles_to_exact_zero) {
  Apu apu(nullptr, CartTiming::NTSC);
  apu.triangle.duty_idx = 15;  // level 0
  apu.write_register(0x4011, 50);
  apu.run(20000);
  apu.write_register(0x4011, 0);
  for (int i = 0; i < 3 * 60; ++i) apu.run(29781);
  for (float state : {apu.high_pass_filter0.previous_output, apu.high_pass_filter0.previous_input,
                      apu.high_pass_filter0.delta, apu.high_pass_filter1.previous_output,
                      apu.high_pass_filter1.previous_input, apu.high_pass_filter1.delta,
                      apu.low_pass_filter.previous_output, apu.low_pass_filter.delta,
                      apu.quality_filter.previous_output, apu.quality_filter.delta})
    EXPECT_EQ(state, 0.0f);
  const std::vector<float> s = apu.take_samples();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back(), 0.0f);
}

TEST(ApuDivider, advance_counts_the_clocks_of_that_many_calls) {
  for (uint16_t period : {0, 1, 3, 254, 0x7FF}) {
    for (uint16_t count : {uint16_t(0), uint16_t(1), period, uint16_t(period + 5)}) {
      for (uint64_t calls = 0; calls < 3 * (uint64_t(period) + 1) + 9; ++calls) {
        ApuDivider one_by_one{period, count};
        uint64_t clocks = 0;
        for (uint64_t i = 0; i < calls; ++i) clocks += one_by_one.clock();
        ApuDivider at_once{period, count};
        EXPECT_EQ(at_once.advance(calls), clocks)
            << "period " << period << " count " << count << " calls " << calls;
        EXPECT_EQ(at_once, one_by_one);
      }
      // calls_until_clock(n) is the call that gives the n-th clock.
      for (uint64_t n = 1; n <= 3; ++n) {
        ApuDivider d{period, count};
        const uint64_t calls = d.calls_until_clock(n);
        EXPECT_EQ(d.advance(calls - 1), n - 1);
        EXPECT_TRUE(d.clock());
      }
    }
  }
}

// Several shifts, or many by matrix powers, are taken in one step; they must match single shifts
// from any register value, the unused bit 15 included, in both feedback modes.
TEST(Noise, advance_shifts_like_single_clocks) {
  std::mt19937 random(15);
  for (bool short_mode : {false, true}) {
    for (int trial = 0; trial < 200; ++trial) {
      const uint16_t reg = uint16_t(random());
      const uint64_t shift_count = trial < 100 ? random() % 80 : random() % 70000;
      Noise one_by_one;
      one_by_one.loop_enabled = short_mode;
      one_by_one.shift_reg = reg;  // period 0: every call shifts
      Noise at_once = one_by_one;
      for (uint64_t i = 0; i < shift_count; ++i) one_by_one.clock_timer();
      at_once.advance_timer(shift_count);
      EXPECT_EQ(at_once.shift_reg, one_by_one.shift_reg)
          << "register " << reg << " shifts " << shift_count << " short " << short_mode;
    }
  }
  // The sequences from the power-up value repeat after 32,767 and 93 steps.
  EXPECT_EQ(shift_noise(1, false, 32767), 1);
  EXPECT_NE(shift_noise(1, false, 32766), 1);
  EXPECT_EQ(shift_noise(1, true, 93), 1);
  EXPECT_EQ(shift_noise(1, true, 93 * 1000), 1);
}

// The prediction of the next output change: no clock before it changes the output.
TEST(Channels, no_clock_before_the_predicted_one_changes_the_output) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    Pulse pulse;
    pulse.write_register(0, uint8_t((random() & 0xC0) | 0x1F));  // any duty, constant volume 15
    pulse.timer.period = uint16_t(8 + random() % 100);
    pulse.length.count = 1;
    pulse.duty_idx = random() % 8;
    Noise noise;
    noise.write_register(0x400C, 0x1F);
    noise.length.count = 1;
    noise.shift_reg = uint16_t(random() & 0x7FFF);
    noise.loop_enabled = random() & 1;
    Triangle triangle;
    triangle.timer.period = 40;
    triangle.length.count = 1;
    triangle.linear_count = 1;
    triangle.duty_idx = random() % 32;
    // Pulse and triangle changes are known exactly; the noise may have to look again after 14.
    // Returns whether the predicted clock changed the output.
    auto check = [](auto channel, const char* what) {
      const unsigned clocks = channel.clocks_until_output_change();
      EXPECT_GT(clocks, 0u) << what;
      const uint8_t level = channel.output();
      for (unsigned i = 1; i <= clocks; ++i) {
        channel.timer.count = 0;
        channel.clock_timer();
        if (i < clocks) {
          EXPECT_EQ(channel.output(), level) << what << " clock " << i;
        }
      }
      return channel.output() != level;
    };
    EXPECT_TRUE(check(pulse, "pulse"));
    EXPECT_TRUE(check(triangle, "triangle"));
    const bool noise_changed = check(noise, "noise");
    EXPECT_TRUE(noise_changed || noise.clocks_until_output_change() == 14);
  }
}

TEST(Dmc, idle_advance_counts_the_silent_output_cycle) {
  for (uint16_t period : {0, 53, 427}) {
    for (uint8_t bits = 0; bits <= 8; ++bits) {
      for (uint64_t calls = 0; calls < 20 * (uint64_t(period) + 1); calls += period / 4 + 1) {
        Dmc one_by_one;
        one_by_one.timer.period = period;
        one_by_one.bits_remaining = bits;
        Dmc at_once = one_by_one;
        for (uint64_t i = 0; i < calls; ++i) one_by_one.clock_output();
        at_once.advance_timer(calls);
        EXPECT_EQ(at_once, one_by_one) << "period " << period << " bits " << int(bits);
      }
    }
  }
}

TEST(SampleClock, counts_in_one_step_what_single_cycles_count) {
  for (CartTiming timing : {CartTiming::NTSC, CartTiming::PAL, CartTiming::Dendy}) {
    const Apu apu(nullptr, timing);
    float stepped = 0.0f;
    float skipped = 0.0f;
    SampleClock one{stepped, apu.cycles_per_sample};
    SampleClock many{skipped, apu.cycles_per_sample};
    // Ten thousand samples: every emitting cycle found ahead, the cycles between skipped.
    for (int sample = 0; sample < 10000; ++sample) {
      ASSERT_TRUE(many.counts_exactly());
      const uint64_t before = many.cycles_before_sample();
      for (uint64_t i = 0; i < before; ++i) ASSERT_FALSE(one.tick());
      ASSERT_TRUE(one.tick());
      many.skip(before);
      ASSERT_TRUE(many.tick());
      ASSERT_EQ(stepped, skipped);
    }
  }
  float off_grid = 0.1f;
  EXPECT_FALSE((SampleClock{off_grid, 40.584f}.counts_exactly()));
  float fine = 0.5f;
  EXPECT_FALSE((SampleClock{fine, std::nanf("")}.counts_exactly()));
}

// The closed form against the same filter steps taken one cycle at a time in double precision:
// stretches of constant input of every length, starting from a sounding state.
TEST(FilterChain, stretches_and_ramps_match_per_cycle_steps) {
  const Apu apu(nullptr, CartTiming::NTSC);
  HighPassFilter hp0 = apu.high_pass_filter0, hp1 = apu.high_pass_filter1;
  LowPassFilter lp = apu.low_pass_filter, quality = apu.quality_filter;
  hp0.previous_output = 0.1f;
  hp0.delta = 0.02f;
  hp0.previous_input = 0.3f;
  hp1.previous_output = -0.05f;
  lp.previous_output = 0.2f;
  quality.delta = 0.01f;
  FilterChain chain;
  ASSERT_TRUE(chain.load(hp0, hp1, lp, quality));

  const double a0 = hp0.alpha, a1 = hp1.alpha, b2 = lp.alpha, b3 = quality.alpha;
  double s[10] = {hp0.previous_output, hp0.delta, hp0.previous_input,
                  hp1.previous_output, hp1.delta, hp1.previous_input,
                  lp.previous_output,  lp.delta,  quality.previous_output,
                  quality.delta};
  auto step = [&](double x) {
    s[0] = a0 * (s[0] + s[1]);
    s[1] = x - s[2];
    s[2] = x;
    const double u = a0 * (s[0] + s[1]);
    s[3] = a1 * (s[3] + s[4]);
    s[4] = u - s[5];
    s[5] = u;
    const double v = a1 * (s[3] + s[4]);
    s[6] = s[6] + b2 * s[7];
    s[7] = v - s[6];
    const double w = s[6] + b2 * s[7];
    s[8] = s[8] + b3 * s[9];
    s[9] = w - s[8];
    return s[8] + b3 * s[9];
  };

  float cycles_a = 0.0f, cycles_b = 0.0f;
  SampleClock clock_a{cycles_a, apu.cycles_per_sample};
  SampleClock clock_b{cycles_b, apu.cycles_per_sample};
  std::vector<float> stretched, stepped;
  std::mt19937 random(4);
  // Every fourth stretch a ramp (an interpolating board's output), longer and shorter than its
  // closed form's table; the stretch after it sometimes holds the ramp's last input.
  double last = 0.0;
  for (int stretch = 0; stretch < 400; ++stretch) {
    const uint64_t length = stretch < 100 ? uint64_t(stretch % 7) : 1 + random() % 300;
    const bool ramp = stretch % 4 == 1;
    const double slope = ramp ? double(int(random() % 201) - 100) * 2e-5 : 0.0;
    double x = stretch % 3 == 0 ? 0.0 : double(float(int(random() % 64) * 0.00335));
    if (stretch % 8 == 2) x = last;
    if (ramp) {
      chain.run_ramp(length, x, slope, clock_a, stretched);
    } else {
      chain.run(length, x, clock_a, stretched);
    }
    for (uint64_t i = 0; i < length; ++i) {
      last = x + double(i) * slope;
      const double q = step(last);
      if (clock_b.tick()) stepped.push_back(float(q));
    }
  }
  ASSERT_EQ(stretched.size(), stepped.size());
  for (size_t i = 0; i < stepped.size(); ++i) {
    EXPECT_NEAR(stretched[i], stepped[i], 1e-7) << "sample " << i;
  }
  chain.store(hp0, hp1, lp, quality);
  EXPECT_NEAR(hp0.previous_output, s[0], 1e-7);
  EXPECT_NEAR(hp1.previous_output, s[3], 1e-7);
  EXPECT_NEAR(hp1.delta, s[4], 1e-7);
  EXPECT_NEAR(lp.delta, s[7], 1e-7);
  EXPECT_NEAR(quality.previous_output, s[8], 1e-7);
}
