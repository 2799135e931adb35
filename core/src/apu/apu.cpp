/*
 * Produces the console's sound one CPU cycle at a time and turns it into a list of output samples.
 * Register writes change the channels and mark the cached mix stale; each tick then refreshes that
 * mix, adds the board's sound, filters the sum, may emit a sample, and only afterwards steps the
 * timers. A change made by a step is therefore heard from the next cycle on. The cycle count
 * drives both the pulse timers' half rate and the frame sequencer.
 */
#include "apu/apu.h"

#include <utility>

#include "apu/console_clock.h"
#include "apu/expansion_mix.h"
#include "mapper/board_hooks.h"

namespace {
// Filter time constants in seconds.
constexpr float kHighPass0Rc = 0.011111111f;   // 1 / 90
constexpr float kHighPass1Rc = 0.0022727272f;  // 1 / 440
constexpr float kLowPassRc = 1.136821e-5f;     // 1 / (2 pi 14,000)
constexpr float kQualityRc = 9.022389e-6f;     // 1 / (2 pi 17,640)
constexpr float kOutputRate = 44100.0f;
}  // namespace

Apu::Apu(Cart* cart_link, CartTiming cart_timing) {
  timing = timing_for(cart_timing);
  noise.timing = cart_timing;
  dmc.timing = cart_timing;

  const ConsoleClock clock = console_clock(cart_timing);
  // The filters step once per CPU cycle, so their time step is one cycle, not one output sample.
  const float dt = 1.0f / clock.cpu_clock_hz;
  high_pass_filter0 = HighPassFilter::with_time_constant(kHighPass0Rc, dt);
  high_pass_filter1 = HighPassFilter::with_time_constant(kHighPass1Rc, dt);
  low_pass_filter = LowPassFilter::with_time_constant(kLowPassRc, dt);
  quality_filter = LowPassFilter::with_time_constant(kQualityRc, dt);
  // CPU cycles per output sample: on NTSC 44100 / 60.0988 is about 733.8 samples a frame, and
  // 29780.5 / 733.8 gives about 40.58.
  cycles_per_sample = clock.cycles_per_frame / (kOutputRate / clock.frames_per_second);
  samples.reserve(kSampleReserve);
  // Comes last because it schedules the next sequencer event, which depends on the timing set
  // above.
  attach(cart_link);
}

void Apu::attach(Cart* cart_link) {
  cart = cart_link;
  const bool has_audio = cart && cart->mapper && board_hooks(*cart->mapper).audio;
  // A plain pointer into the cartridge's mapper, which the cartridge owns, so attach must run
  // again when either is replaced.
  sound_board_ = has_audio ? cart->mapper.get() : nullptr;
  find_next_frame_event();
}

void Apu::write_register(uint16_t addr, uint8_t value) {
  if (addr < 0x4000) return;
  channel_mix_stale_ = true;
  if (addr <= 0x4003) {
    pulse1.write_register(uint8_t(addr & 3), value);
  } else if (addr <= 0x4007) {
    pulse2.write_register(uint8_t(addr & 3), value);
  } else if (addr <= 0x400B) {
    triangle.write_register(addr, value);
  } else if (addr <= 0x400F) {
    noise.write_register(addr, value);
  } else if (addr <= 0x4013) {
    dmc.write_register(addr, value);
  } else if (addr == 0x4015) {
    write_status(value);
  } else if (addr == 0x4017) {
    write_frame_counter(value);
  }
}

void Apu::write_status(uint8_t value) {
  pulse1.length.set_enabled(value & 0x01);
  pulse2.length.set_enabled(value & 0x02);
  triangle.length.set_enabled(value & 0x04);
  if (!(value & 0x04)) triangle.linear_count = 0;
  noise.length.set_enabled(value & 0x08);
  if (!(value & 0x08)) noise.envelope_enabled = false;
  dmc.set_enabled(value & 0x10);
  // Any write to $4015 acknowledges the DMC interrupt, whatever its bits.
  dmc.irq_flag.clear();
}

uint8_t Apu::read_status() {
  uint8_t status = 0;
  if (pulse1.length.count > 0) status |= 0x01;
  if (pulse2.length.count > 0) status |= 0x02;
  if (triangle.length.count > 0) status |= 0x04;
  if (noise.length.count > 0) status |= 0x08;
  if (dmc.reader.remaining > 0) status |= 0x10;
  if (frame_irq_flag.is_present()) status |= 0x40;
  if (dmc.irq_flag.is_present()) status |= 0x80;
  // Cleared only after bit 6 was taken, so this read still reports the interrupt.
  frame_irq_flag.clear();
  return status;
}

// A linear mix: each channel's level times a fixed weight; the board's own signal is added to
// it on every cycle.
float Apu::mix_channels() const {
  return expansion_mix::kApuPulseStep * float(pulse1.output() + pulse2.output()) +
         0.00851f * float(triangle.output()) + 0.00494f * float(noise.output()) +
         expansion_mix::kApuDmcStep * float(dmc.output());
}

void Apu::filter(float s) {
  s = high_pass_filter0.step(s);
  s = high_pass_filter1.step(s);
  s = low_pass_filter.step(s);
  quality_filter.advance(s);
}

void Apu::tick() {
  // Outputs are taken before any timer moves in this cycle.
  refresh_mix();
  float expansion = sound_board_ ? sound_board_->get_sample() : 0.0f;
  filter(channel_mix_ + expansion);
  if (SampleClock{sample_cycles, cycles_per_sample}.tick()) {
    samples.push_back(quality_filter.output());
    // Flushed on sample cycles only, the same points at which FilterChain flushes its copy in
    // run().
    high_pass_filter0.flush_tiny_state();
    high_pass_filter1.flush_tiny_state();
    low_pass_filter.flush_tiny_state();
    quality_filter.flush_tiny_state();
  }
  step_channels();
  if (sound_board_) sound_board_->run_sound(1);
}

void Apu::step_channels() {
  bool stepped = dmc.clock_output();
  // The call stands on the right of |= so that it is made every time; a short-circuiting || would
  // leave timers unclocked.
  stepped |= triangle.clock_timer();
  // The noise periods are already counted in CPU cycles; only the pulse timers run at half rate.
  stepped |= noise.clock_timer();
  // odd_counts() in apu_run.cpp relies on this parity: four cycles from count 3 clock the pulses
  // twice, at 3 and 5.
  if (cycles & 1) {
    stepped |= pulse1.clock_timer();
    stepped |= pulse2.clock_timer();
  }
  stepped |= step_frame_sequencer();
  stepped |= apply_pending_frame_write();
  channel_mix_stale_ |= stepped;
  ++cycles;
}

void Apu::reset() {
  pulse1.length.set_enabled(false);
  pulse2.length.set_enabled(false);
  triangle.length.set_enabled(false);
  noise.length.set_enabled(false);
  triangle.linear_count = 0;
  noise.envelope_enabled = false;
  // Stops further fetches only; a byte already buffered or shifting still plays out.
  dmc.reader.remaining = 0;
  cycles = 0;
  // Must follow the zeroed count, from which the next event is worked out.
  find_next_frame_event();
  channel_mix_stale_ = true;
  sample_cycles = 0.0f;
}

std::vector<float> Apu::take_samples() {
  std::vector<float> fresh;
  // Reserved before the swap, because this vector becomes the new sample list.
  fresh.reserve(kSampleReserve);
  std::swap(fresh, samples);
  return fresh;
}
