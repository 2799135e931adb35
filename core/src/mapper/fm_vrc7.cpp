#include "mapper/fm_vrc7.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mapper/divided_clock.h"

namespace {

using Slot = FmVRC7::Slot;
using Patch = std::array<uint8_t, 8>;

// Instruments 1-15 as the chip's ROM holds them (read out through its test mode), each in the
// layout of the custom instrument's registers $00-$07.
constexpr std::array<Patch, 15> kRomPatches = {{
    {0x03, 0x21, 0x05, 0x06, 0xE8, 0x81, 0x42, 0x27},
    {0x13, 0x41, 0x14, 0x0D, 0xD8, 0xF6, 0x23, 0x12},
    {0x11, 0x11, 0x08, 0x08, 0xFA, 0xB2, 0x20, 0x12},
    {0x31, 0x61, 0x0C, 0x07, 0xA8, 0x64, 0x61, 0x27},
    {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28},
    {0x02, 0x01, 0x06, 0x00, 0xA3, 0xE2, 0xF4, 0xF4},
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07},
    {0x23, 0x21, 0x22, 0x17, 0xA2, 0x72, 0x01, 0x17},
    {0x35, 0x11, 0x25, 0x00, 0x40, 0x73, 0x72, 0x01},
    {0xB5, 0x01, 0x0F, 0x0F, 0xA8, 0xA5, 0x51, 0x02},
    {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12},
    {0x71, 0x23, 0x11, 0x06, 0x65, 0x74, 0x18, 0x16},
    {0x01, 0x02, 0xD3, 0x05, 0xC9, 0x95, 0x03, 0x02},
    {0x61, 0x63, 0x0C, 0x00, 0x94, 0xC0, 0x33, 0xF6},
    {0x21, 0x72, 0x0D, 0x00, 0xC1, 0xD5, 0x56, 0x06},
}};

// Frequency multiples, doubled (the chip's 1/2 is 1).
constexpr std::array<uint8_t, 16> kMultiple2 = {1,  2,  4,  6,  8,  10, 12, 14,
                                                16, 18, 20, 20, 24, 24, 30, 30};
// Key-scale attenuation by the F-number's top four bits, in envelope steps at block 8.
constexpr std::array<uint8_t, 16> kKeyScale = {0,  32, 40, 45, 48, 51, 53, 55,
                                               56, 58, 59, 60, 61, 62, 63, 64};

constexpr uint16_t kAmPeriod = 13440;  // 210 steps of 64 samples
constexpr uint16_t kPmPeriod = 8192;   // 8 steps of 1024 samples
constexpr uint32_t kEgClockMask = (1u << 18) - 1;
constexpr uint8_t kSilent = 127;

// The quarter sine as attenuation, in 1/256 of an octave (about 0.0235 dB).
std::array<uint16_t, 256> make_log_sine() {
  std::array<uint16_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const double s = std::sin((double(i) + 0.5) * std::numbers::pi / 512.0);
    table[i] = uint16_t(std::lround(-std::log2(s) * 256.0));
  }
  return table;
}
// The fractional octave back to a linear magnitude, 1024 to 2042 with its leading one.
std::array<uint16_t, 256> make_exponent() {
  std::array<uint16_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = uint16_t(std::lround(std::exp2((255.0 - double(i)) / 256.0) * 1024.0));
  return table;
}
const std::array<uint16_t, 256> kLogSine = make_log_sine();
const std::array<uint16_t, 256> kExponent = make_exponent();

// Which of eight envelope-timer events step at rate fraction r_lo: 4, 5, 6 or 7 of 8, spread.
constexpr std::array<uint8_t, 4> kDither = {0x55, 0x75, 0x77, 0x7F};

// One operator's settings from an instrument (op 0: modulator, 1: carrier).
struct Operator {
  bool tremolo, vibrato, sustained, key_rate;
  uint8_t multiple, key_scale, attack, decay, sustain_level, release;
  bool half_sine;
};

Operator decode(const Patch& p, unsigned op) {
  const uint8_t flags = p[op];
  return {.tremolo = (flags & 0x80) != 0,
          .vibrato = (flags & 0x40) != 0,
          .sustained = (flags & 0x20) != 0,
          .key_rate = (flags & 0x10) != 0,
          .multiple = uint8_t(flags & 0x0F),
          .key_scale = uint8_t(p[2 + op] >> 6),
          .attack = uint8_t(p[4 + op] >> 4),
          .decay = uint8_t(p[4 + op] & 0x0F),
          .sustain_level = uint8_t(p[6 + op] >> 4),
          .release = uint8_t(p[6 + op] & 0x0F),
          .half_sine = (p[3] & (op == 0 ? 0x08 : 0x10)) != 0};
}

// A channel's pitch registers.
struct Pitch {
  unsigned fnum;   // 9 bits
  unsigned block;  // 3 bits
};

// Envelope steps added at one sample for rate r_hi.r_lo: single steps 2^(13 - r_hi) samples
// apart below 13 (thinned by the dither), then up to two a sample.
unsigned level_increment(unsigned r_hi, unsigned r_lo, uint32_t clock) {
  if (r_hi == 0) return 0;
  if (r_hi <= 12) {
    const unsigned shift = 13 - r_hi;
    if (clock & ((1u << shift) - 1)) return 0;
    return (kDither[r_lo] >> ((clock >> shift) & 7)) & 1;
  }
  if (r_hi == 13) return (kDither[r_lo] >> (clock & 7)) & 1;
  if (r_hi == 14) return 1 + ((clock & 3) < r_lo ? 1 : 0);
  return 2;
}

// One attack step, exponential: the level falls by a 2^-s share of itself (and at least 1).
// Slow rates step in bursts of four samples at the decay's event rate; from 12 on every sample
// steps, with s alternating between two values.
uint8_t attack_step(uint8_t level, unsigned r_hi, unsigned r_lo, uint32_t clock) {
  if (r_hi >= 15) return 0;
  unsigned s = 4;
  if (r_hi <= 11) {
    const unsigned shift = 13 - r_hi;
    if ((clock >> 2) & ((1u << (shift - 2)) - 1)) return level;
    if (!((kDither[r_lo] >> ((clock >> shift) & 7)) & 1)) return level;
  } else {
    s = (16 - r_hi) - (clock & 1);
  }
  const int next = int(level) - ((int(level) + (1 << s)) >> s);
  return uint8_t(std::max(next, 0));
}

// An operator's output for its 10-bit wave phase and total attenuation (in envelope steps):
// the log-sine plus the attenuation, turned back into a linear magnitude.
int wave(unsigned phase, unsigned attenuation, bool half_sine) {
  const bool negative = phase & 0x200;
  if (negative && half_sine) return 0;
  unsigned index = phase & 0xFF;
  if (phase & 0x100) index = ~index & 0xFF;
  const unsigned a = std::min(kLogSine[index] + (attenuation << 4), 4095u);
  const int magnitude = kExponent[a & 0xFF] >> (a >> 8);
  return negative ? -magnitude : magnitude;
}

}  // namespace

void FmVRC7::write_data(uint8_t value) {
  if (in_reset || (address & 0xC0)) return;
  const uint8_t reg = address & 0x3F;
  const unsigned low = reg & 0x0F;
  const bool valid = reg < 0x08 || reg == 0x0F || (reg >= 0x10 && low < kChannels);
  if (!valid) return;  // $0E (the rhythm channels this chip cannot sound) and unused numbers
  const uint8_t before = regs[reg];
  regs[reg] = value;
  if ((reg & 0xF0) != 0x20) return;
  const bool was_on = before & 0x10, on = value & 0x10;
  if (on && !was_on) key_on(low);
  if (!on && was_on) key_off(low);
}

// A key-on fades a sounding slot out at rate 12 before its attack; a silent one attacks at once.
// The attack restarts the phase.
void FmVRC7::key_on(unsigned channel) {
  for (unsigned op = 0; op < 2; ++op) {
    Slot& slot = slots[2 * channel + op];
    if (slot.stage == Slot::Stage::Release && slot.level >= 124) {
      slot.stage = Slot::Stage::Attack;
      slot.phase = 0;
    } else {
      slot.stage = Slot::Stage::Damp;
    }
  }
}

void FmVRC7::key_off(unsigned channel) {
  slots[2 * channel].stage = Slot::Stage::Release;
  slots[2 * channel + 1].stage = Slot::Stage::Release;
}

// In reset the chip clears its registers and the tremolo; the vibrato runs on. Whether the reset
// also clears the envelope timer is not documented; it is cleared here, so that two notes played
// the same way after a reset come out sample for sample alike, as they are meant to.
void FmVRC7::set_reset(bool on) {
  in_reset = on;
  if (!on) return;
  regs.fill(0);
  address = 0;
  slots.fill(Slot{});
  am_clock = 0;
  eg_clock = 0;
}

void FmVRC7::run(uint64_t cycles) {
  run_divided(sample_cycles, kCpuCyclesPerSample, cycles, [this] {
    previous_sum = current_sum;
    current_sum = int16_t(sample());
  });
}

namespace {

// The envelope of one slot for one sample. The modulator's envelope stops where it is when the
// key goes off; only the carrier releases.
void step_envelope(Slot& slot, const Operator& op, bool is_carrier, bool channel_sustain,
                   Pitch pitch, uint32_t clock) {
  unsigned rate = 0;
  switch (slot.stage) {
    case Slot::Stage::Attack: rate = op.attack; break;
    case Slot::Stage::Decay: rate = op.decay; break;
    case Slot::Stage::Sustain: rate = op.sustained ? 0 : op.release; break;
    case Slot::Stage::Release:
      if (is_carrier) rate = channel_sustain ? 5 : op.sustained ? op.release : 7;
      break;
    case Slot::Stage::Damp: rate = 12; break;
  }
  if (rate == 0) return;
  unsigned ksr = (pitch.block << 1) | (pitch.fnum >> 8);
  if (!op.key_rate) ksr >>= 2;
  unsigned effective = 4 * rate + ksr;
  if (effective >= 64) effective = 60 + (ksr & 3);
  const unsigned r_hi = effective >> 2, r_lo = effective & 3;

  if (slot.stage == Slot::Stage::Attack) {
    slot.level = attack_step(slot.level, r_hi, r_lo, clock);
    if (slot.level == 0) slot.stage = Slot::Stage::Decay;
    return;
  }
  slot.level = uint8_t(std::min<unsigned>(slot.level + level_increment(r_hi, r_lo, clock), 127));
  if (slot.stage == Slot::Stage::Decay && (slot.level >> 3) >= op.sustain_level)
    slot.stage = Slot::Stage::Sustain;
  if (slot.level >= 124) {
    slot.level = kSilent;
    if (slot.stage == Slot::Stage::Damp) {
      slot.stage = Slot::Stage::Attack;
      slot.phase = 0;
    }
  }
}

// Attenuation by key scaling: 0, 1.5, 3 or 6 dB an octave.
unsigned key_scale_level(unsigned key_scale, Pitch pitch) {
  const int k = std::max(int(kKeyScale[pitch.fnum >> 5]) - 8 * (8 - int(pitch.block)), 0);
  switch (key_scale) {
    case 1: return unsigned(k) / 2;
    case 2: return unsigned(k);
    case 3: return 2 * unsigned(k);
    default: return 0;
  }
}

// The phase step for a sample: the doubled F-number (with the vibrato's share of it), shifted
// by the block, times the multiple.
uint32_t phase_increment(Pitch pitch, unsigned multiple, int vibrato) {
  int base = int(pitch.fnum) * 2;
  if (vibrato == 2 || vibrato == -2) base += (vibrato > 0 ? 1 : -1) * (base >> 7);
  if (vibrato == 1 || vibrato == -1) base += vibrato * (base >> 8);
  const uint32_t shifted = (uint32_t(base) << pitch.block) >> 1;
  return (shifted * kMultiple2[multiple]) >> 1;
}

}  // namespace

int FmVRC7::sample() {
  if (in_reset) return 0;
  const uint8_t test = regs[0x0F];
  if (test & 0x02) {
    am_clock = 0;
    pm_clock = 0;
  } else {
    am_clock = uint16_t((am_clock + ((test & 0x08) ? 64 : 1)) % kAmPeriod);
    pm_clock = uint16_t((pm_clock + ((test & 0x08) ? 1024 : 1)) % kPmPeriod);
  }
  eg_clock = (eg_clock + 1) & kEgClockMask;
  // Tremolo: a triangle 0-105-0 in steps of 64 samples, used as 0-13 envelope steps. Vibrato:
  // eight steps of 0, +1/2, +1, +1/2, 0, -1/2, -1, -1/2 (in 1/128 of the pitch, as doubled units).
  const unsigned am_position = am_clock / 64;
  const unsigned tremolo = (am_position <= 105 ? am_position : 210 - am_position) >> 3;
  constexpr std::array<int, 8> kVibrato = {0, 1, 2, 1, 0, -1, -2, -1};
  const int vibrato = kVibrato[pm_clock / 1024];

  int sum = 0;
  for (unsigned c = 0; c < kChannels; ++c) {
    const uint8_t pitch_reg = regs[0x20 + c];
    const uint8_t voice = regs[0x30 + c];
    const Pitch pitch{regs[0x10 + c] | ((pitch_reg & 1u) << 8), (pitch_reg >> 1) & 7u};
    const unsigned instrument = voice >> 4;
    Patch patch{};
    if (instrument == 0) {
      std::copy_n(regs.begin(), patch.size(), patch.begin());
    } else {
      patch = kRomPatches[instrument - 1];
    }
    const bool channel_sustain = pitch_reg & 0x20;
    Slot& mod = slots[2 * c];
    Slot& car = slots[2 * c + 1];
    const Operator mod_op = decode(patch, 0), car_op = decode(patch, 1);
    step_envelope(mod, mod_op, false, channel_sustain, pitch, eg_clock);
    step_envelope(car, car_op, true, channel_sustain, pitch, eg_clock);

    const auto attenuation = [&](const Slot& slot, const Operator& op, unsigned level_term) {
      const unsigned envelope = (test & 0x01) ? 0 : slot.level;
      const unsigned total =
          envelope + key_scale_level(op.key_scale, pitch) + level_term + (op.tremolo ? tremolo : 0);
      return std::min(total, 127u);
    };
    const auto advance = [&](Slot& slot, const Operator& op) {
      slot.phase =
          (test & 0x04)
              ? 0
              : (slot.phase + phase_increment(pitch, op.multiple, op.vibrato ? vibrato : 0)) &
                    0x7FFFF;
    };
    advance(mod, mod_op);
    advance(car, car_op);

    // The modulator hears itself through the mean of its last two outputs.
    const unsigned feedback = patch[3] & 7;
    const int fb = feedback ? (mod.output + mod.previous) >> (8 - feedback) : 0;
    const int mod_out =
        mod.level == kSilent
            ? 0
            : wave(unsigned(int(mod.phase >> 9) + fb) & 0x3FF,
                   attenuation(mod, mod_op, 2u * (patch[2] & 0x3F)), mod_op.half_sine);
    mod.previous = mod.output;
    mod.output = int16_t(mod_out);
    // The carrier's phase moves by twice the modulator's output.
    const int car_out = car.level == kSilent
                            ? 0
                            : wave(unsigned(int(car.phase >> 9) + 2 * mod_out) & 0x3FF,
                                   attenuation(car, car_op, 8u * (voice & 0x0F)), car_op.half_sine);
    car.previous = car.output;
    car.output = int16_t(car_out);
    // The channel's DAC takes the carrier's top nine bits.
    sum += car_out >> 3;
  }
  return sum;
}

void FmVRC7::validate(StateCheck& check) const {
  check.range("am_clock", am_clock, 0, kAmPeriod - 1);
  check.range("pm_clock", pm_clock, 0, kPmPeriod - 1);
  check.range("eg_clock", eg_clock, 0, kEgClockMask);
  check.range("sample_cycles", sample_cycles, 0, kCpuCyclesPerSample - 1);
  for (const Slot& slot : slots) {
    check.range("level", slot.level, 0, kSilent);
    check.range("phase", slot.phase, 0, 0x7FFFF);
  }
}
