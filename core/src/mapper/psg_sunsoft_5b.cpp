#include "mapper/psg_sunsoft_5b.h"

#include <algorithm>
#include <cmath>

namespace {

// The DAC: level L (0-31) at 1.5 dB a step below level 31 (= 1.0); levels 0 and 1 are silent.
constexpr std::array<float, 32> kDacLevels = [] {
  std::array<float, 32> levels{};
  // 10^(-1.5 / 20), one step down, multiplied in from the top.
  constexpr double kStep = 0.8413951416451951;
  double level = 1.0;
  for (int l = 31; l >= 2; --l, level *= kStep) levels[size_t(l)] = float(level);
  return levels;
}();

// The board's amplifier, fitted as a hard knee: linear up to 2 dB below one full channel, then
// 2.7 : 1 in dB. Its attack and release were never measured; this is the static curve.
constexpr float kKnee = 0.7943282f;  // 10^(-2 / 20)
constexpr float kRatio = 2.7f;

float compress(float sum) {
  if (sum <= kKnee) return sum;
  return kKnee * std::pow(sum / kKnee, 1.0f / kRatio);
}

uint16_t period_of(uint16_t p) {
  return p == 0 ? 1 : p;
}

}  // namespace

void PsgSunsoft5B::write_data(uint8_t value) {
  // A select byte with its upper nibble set leaves the chip unselected.
  if (select & 0xF0) return;
  const uint8_t reg = select & 0x0F;
  regs[reg] = value;
  if (reg == 13) restart_envelope();
}

void PsgSunsoft5B::restart_envelope() {
  envelope_count = 0;
  envelope_step = 0;
  envelope_rising = regs[13] & 0x04;
  envelope_holding = false;
}

// `increments` of a counter that ends its period on reaching `period` (or at once if it stands
// at or above it) and starts again from 0; returns how many periods ended.
template <class Count>
uint64_t PsgSunsoft5B::count_periods(Count& count, uint16_t period, uint64_t increments) {
  const uint64_t first = count + 1u >= period ? 1 : uint64_t(period) - count;
  if (increments < first) {
    count = Count(count + increments);
    return 0;
  }
  const uint64_t rest = increments - first;
  count = Count(rest % period);
  return 1 + rest / period;
}

// Whole 16-cycle ticks at once: each counter's periods are counted by arithmetic, and only the
// noise shifts and envelope steps they complete are taken one by one. Each counter compares
// with "at or above", so a period lowered below the count ends the half period on the next
// tick.
void PsgSunsoft5B::run(uint64_t cycles) {
  const uint64_t total = prescaler + cycles;
  prescaler = uint8_t(total % 16);
  uint64_t ticks = total / 16;
  if (ticks == 0) return;
  for (size_t c = 0; c < tones.size(); ++c) {
    Tone& tone = tones[c];
    const uint64_t flips = count_periods(
        tone.count, period_of(uint16_t(regs[2 * c] | ((regs[2 * c + 1] & 0x0F) << 8))), ticks);
    tone.high ^= (flips & 1) != 0;
  }
  // The noise counter moves on the ticks that clear the half flag.
  const uint64_t noise_counts = (ticks + (noise_half ? 1 : 0)) / 2;
  noise_half ^= (ticks & 1) != 0;
  for (uint64_t shifts = count_periods(noise_count, period_of(regs[6] & 0x1F), noise_counts);
       shifts != 0; --shifts) {
    shift_noise();
  }
  const uint16_t envelope_period = period_of(uint16_t(regs[11] | (regs[12] << 8)));
  while (!envelope_holding && ticks != 0) {
    const uint64_t to_step =
        envelope_count + 1u >= envelope_period ? 1 : envelope_period - envelope_count;
    if (ticks < to_step) {
      envelope_count = uint16_t(envelope_count + ticks);
      break;
    }
    ticks -= to_step;
    envelope_count = 0;
    step_envelope();
  }
}

void PsgSunsoft5B::shift_noise() {
  // Taps at bits 0 and 3 of the right-shifting form: bits 16 and 13.
  const uint32_t feedback = (noise_shift ^ (noise_shift >> 3)) & 1;
  noise_shift = (noise_shift >> 1) | (feedback << 16);
}

// After 32 steps a ramp ends. Without "continue" the level drops to 0 and holds; with it, "hold"
// keeps the end level ("alternate": its inverse) and no hold starts another ramp ("alternate":
// the other way).
void PsgSunsoft5B::step_envelope() {
  if (envelope_step < 31) {
    ++envelope_step;
    return;
  }
  const uint8_t shape = regs[13];
  const bool go_on = shape & 0x08, alternate = shape & 0x02, hold = shape & 0x01;
  if (!go_on) {
    envelope_rising = false;  // level 0 at step 31
    envelope_holding = true;
  } else if (hold) {
    if (alternate) envelope_rising = !envelope_rising;
    envelope_holding = true;
  } else {
    envelope_step = 0;
    if (alternate) envelope_rising = !envelope_rising;
  }
}

uint8_t PsgSunsoft5B::channel_level(size_t c) const {
  const uint8_t control = regs[8 + c];
  const uint8_t volume = control & 0x0F;
  // A fixed volume V is DAC level 2 V + 1 (0 stays silent).
  return (control & 0x10) ? envelope_level() : volume == 0 ? 0 : uint8_t(2 * volume + 1);
}

// Counted in 16-cycle ticks: the first tick on which a counter that can be heard ends its period.
uint64_t PsgSunsoft5B::cycles_before_change() const {
  constexpr uint64_t kNone = ~uint64_t{0};
  const uint8_t mixer = regs[7];
  uint64_t ticks = kNone;
  // Ticks up to the one whose increment takes `count` to `period` or past it.
  const auto ticks_to = [](uint64_t count, uint64_t period) {
    return count + 1 >= period ? uint64_t{1} : period - count;
  };
  bool noise_heard = false;
  bool envelope_heard = false;
  for (size_t c = 0; c < tones.size(); ++c) {
    if (kDacLevels[channel_level(c)] == 0.0f) continue;
    if (!(mixer & (1 << c))) {
      const uint16_t period = period_of(uint16_t(regs[2 * c] | ((regs[2 * c + 1] & 0x0F) << 8)));
      ticks = std::min(ticks, ticks_to(tones[c].count, period));
    }
    noise_heard |= !(mixer & (8 << c));
  }
  for (size_t c = 0; c < tones.size(); ++c) envelope_heard |= (regs[8 + c] & 0x10) != 0;
  if (noise_heard) {
    // The noise counter moves on every second tick, the next one if the half flag is set.
    const uint64_t counts = ticks_to(noise_count, period_of(regs[6] & 0x1F));
    ticks = std::min(ticks, 2 * counts - (noise_half ? 1 : 0));
  }
  if (envelope_heard && !envelope_holding) {
    ticks =
        std::min(ticks, ticks_to(envelope_count, period_of(uint16_t(regs[11] | (regs[12] << 8)))));
  }
  if (ticks == kNone) return kNone;
  return 15u - prescaler + 16 * (ticks - 1);
}

// A channel's gate is open when each of its tone and noise is either off in the mixer or high;
// with both off it holds its level, which software uses for sampled sound.
float PsgSunsoft5B::output() const {
  const uint8_t mixer = regs[7];
  const bool noise_high = noise_shift & 1;
  float sum = 0.0f;
  for (size_t c = 0; c < tones.size(); ++c) {
    const bool tone_gate = tones[c].high || (mixer & (1 << c));
    const bool noise_gate = noise_high || (mixer & (8 << c));
    if (!tone_gate || !noise_gate) continue;
    sum += kDacLevels[channel_level(c)];
  }
  if (sum != amplifier_.sum) {
    amplifier_.sum = sum;
    amplifier_.out = compress(sum);
  }
  return amplifier_.out;
}

void PsgSunsoft5B::validate(StateCheck& check) const {
  check.range("prescaler", prescaler, 0, 15);
  check.range("noise_shift", noise_shift, 1, (1u << 17) - 1);
  check.range("envelope_step", envelope_step, 0, 31);
}
