// Running the APU in whole stretches. Between two cycles on which something audible or visible
// happens (a channel's output changes, the frame sequencer acts, a $4017 write lands, an active
// DMC steps, the board's sound changes) every cycle only moves counters and feeds the filters
// the same mix, so a stretch advances the counters by arithmetic and the filters in closed form;
// the cycle that ends the stretch then takes its channel step exactly as tick() does. A board
// sound that moves linearly (an interpolating chip) feeds the filters a ramp, also in closed
// form.
#include <algorithm>

#include "apu/apu.h"
#include "mapper/mapper.h"

namespace {

constexpr uint64_t kNever = ~uint64_t{0};

// Odd values among the `n` cycle counts starting at `from`: the pulse timers' calls.
uint64_t odd_counts(uint64_t from, uint64_t n) {
  return (n + (from & 1)) / 2;
}

// Cycles before the one whose pulse timer call gives the output change, `clocks` away.
uint64_t pulse_cycles_before_change(const Pulse& p, uint64_t cycles) {
  const unsigned clocks = p.clocks_until_output_change();
  if (clocks == 0) return kNever;
  // The timer is called on odd cycle counts; the c-th call from now is 2 (c - 1) cycles away
  // when this cycle's count is odd, one more when it is even.
  return 2 * (p.timer.calls_until_clock(clocks) - 1) + (~cycles & 1);
}

// The same for a timer called on every cycle.
uint64_t cycles_before_change(const ApuDivider& timer, unsigned clocks) {
  return clocks == 0 ? kNever : timer.calls_until_clock(clocks) - 1;
}

}  // namespace

void Apu::run(uint64_t n) {
  SampleClock clock{sample_cycles, cycles_per_sample};
  // A single cycle gains nothing from a stretch.
  if (n == 1 || !clock.counts_exactly() ||
      !filter_chain_.load(high_pass_filter0, high_pass_filter1, low_pass_filter, quality_filter)) {
    for (; n != 0; --n) tick();
    return;
  }
  while (n != 0) {
    refresh_mix();
    uint64_t quiet = cycles_before_channel_event();
    // The board's output joins the mix as tick() adds it, in single precision.
    double input = channel_mix_;
    double slope = 0.0;
    if (sound_board_) {
      const SoundStretch board = sound_board_->sound_stretch();
      quiet = std::min(quiet, board.steps);
      input = double(channel_mix_ + board.level);
      slope = board.slope;
    }
    const uint64_t cycles = quiet < n ? quiet + 1 : n;
    if (slope == 0.0) {
      filter_chain_.run(cycles, input, clock, samples);
    } else {
      filter_chain_.run_ramp(cycles, input, slope, clock, samples);
    }
    if (cycles <= quiet) {
      advance_channels(cycles);
    } else {
      advance_channels(quiet);
      step_channels();
    }
    if (sound_board_) sound_board_->run_sound(cycles);
    n -= cycles;
  }
  filter_chain_.store(high_pass_filter0, high_pass_filter1, low_pass_filter, quality_filter);
}

uint64_t Apu::cycles_before_sequencer() const {
  uint64_t before = next_frame_event_ > cycles ? next_frame_event_ - cycles : 0;
  if (frame_write_delay != 0) before = std::min<uint64_t>(before, frame_write_delay - 1);
  return before;
}

uint64_t Apu::cycles_until_event() const {
  uint64_t before = cycles_before_sequencer();
  // Only the step that starts a new output cycle can empty the buffer and ask for a fetch: the
  // one that finds the bit counter at 1 (or 0).
  if (!dmc.idle()) {
    const uint64_t steps = std::max<uint64_t>(dmc.bits_remaining, 1);
    before = std::min(before, dmc.timer.calls_until_clock(steps) - 1);
  }
  return before + 1;
}

uint64_t Apu::cycles_before_channel_event() const {
  uint64_t before = cycles_before_sequencer();
  // A playing DMC may move its level on every step.
  if (!dmc.idle()) before = std::min<uint64_t>(before, dmc.timer.count);
  before = std::min(before, pulse_cycles_before_change(pulse1, cycles));
  before = std::min(before, pulse_cycles_before_change(pulse2, cycles));
  before =
      std::min(before, cycles_before_change(triangle.timer, triangle.clocks_until_output_change()));
  before = std::min(before, cycles_before_change(noise.timer, noise.clocks_until_output_change()));
  return before;
}

void Apu::advance_channels(uint64_t n) {
  if (n == 0) return;
  // An active DMC steps within no stretch, so only an idle one counts here.
  dmc.advance_timer(n);
  triangle.advance_timer(n);
  noise.advance_timer(n);
  const uint64_t pulse_calls = odd_counts(cycles, n);
  pulse1.advance_timer(pulse_calls);
  pulse2.advance_timer(pulse_calls);
  if (frame_write_delay != 0) frame_write_delay = uint8_t(frame_write_delay - n);
  cycles += n;
}
