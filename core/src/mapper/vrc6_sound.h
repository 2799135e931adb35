#pragma once
// The VRC6's three sound channels: two pulse channels with a 16-step duty cycle and a sawtooth
// made by an accumulator. Each has a 12-bit period; the chip's frequency-scale setting shifts
// every period right by 4 or 8 before it is counted.
//
//   pulse     +0  MDDDVVVV  M: ignore duty (constant volume), D: duty (D + 1 of 16 steps high),
//                           V: volume
//   sawtooth  +0  ..AAAAAA  A: added to the accumulator every second step
//   both      +1  period bits 0-7
//             +2  E...PPPP  E: enable, P: period bits 8-11
// The channels output 0-15 (pulse) and 0-31 (sawtooth, the accumulator's top 5 bits).
#include <cstdint>

#include "apu/pulse/divider.h"
#include "common/state_check.h"

// The chip's dividers reload with the scaled period and clock on reaching 0: one step every
// (period >> shift) + 1 CPU cycles, so a pulse sounds at CPU / (16 (P + 1)) and the sawtooth at
// CPU / (14 (P + 1)).
inline bool clock_vrc6_divider(ApuDivider& timer, uint8_t shift) {
  if (timer.count != 0) {
    --timer.count;
    return false;
  }
  timer.count = uint16_t(timer.period >> shift);
  return true;
}

// `calls` calls of clock_vrc6_divider at once; returns how many of them clocked.
inline uint64_t advance_vrc6_divider(ApuDivider& timer, uint8_t shift, uint64_t calls) {
  if (calls <= timer.count) {
    timer.count = uint16_t(timer.count - calls);
    return 0;
  }
  calls -= uint64_t(timer.count) + 1;
  const uint64_t reload = uint64_t(timer.period >> shift);
  timer.count = uint16_t(reload - calls % (reload + 1));
  return 1 + calls / (reload + 1);
}

// Calls before the one that gives the `clocks`-th clock from now (clocks >= 1).
inline uint64_t vrc6_calls_before_clock(const ApuDivider& timer, uint8_t shift, uint64_t clocks) {
  return uint64_t(timer.count) + (clocks - 1) * (uint64_t(timer.period >> shift) + 1);
}

inline void write_vrc6_period_low(ApuDivider& timer, uint8_t value) {
  timer.period = uint16_t((timer.period & 0x0F00) | value);
}
inline void write_vrc6_period_high(ApuDivider& timer, uint8_t value) {
  timer.period = uint16_t((timer.period & 0x00FF) | ((value & 0x0F) << 8));
}

// Refuses a frequency shift the chip cannot set.
inline void validate_vrc6_shift(StateCheck& check, uint8_t freq_shift) {
  check.one_of("freq_shift", freq_shift, {0, 4, 8});
}

struct PulseVRC6 {
  ApuDivider timer;        // period: 12 bits
  uint8_t freq_shift = 0;  // 0, 4 or 8
  uint8_t volume = 0;      // 0-15
  uint8_t duty_idx = 0;    // 0-15
  uint8_t duty_cycle = 0;  // 0-7: steps 0 to duty_cycle are high
  bool ignore_duty = false;
  bool enabled = false;

  void write_control(uint8_t value) {
    volume = value & 0x0F;
    duty_cycle = (value >> 4) & 0x07;
    ignore_duty = value & 0x80;
  }
  void write_period_high(uint8_t value) {
    write_vrc6_period_high(timer, value);
    enabled = value & 0x80;
    if (!enabled) duty_idx = 0;
  }
  void clock() {
    if (clock_vrc6_divider(timer, freq_shift)) duty_idx = (duty_idx + 1) & 15;
  }
  void advance(uint64_t calls) {
    duty_idx = uint8_t((duty_idx + advance_vrc6_divider(timer, freq_shift, calls)) & 15);
  }
  // Calls of clock() that leave output() as it is, before the one that may change it.
  uint64_t calls_before_change() const {
    if (!enabled || ignore_duty || volume == 0) return ~uint64_t{0};
    // High on steps 0 to duty_cycle, low on the rest of the 16.
    const unsigned clocks = duty_idx <= duty_cycle ? duty_cycle + 1u - duty_idx : 16u - duty_idx;
    return vrc6_calls_before_clock(timer, freq_shift, clocks);
  }
  uint8_t output() const { return enabled && (ignore_duty || duty_idx <= duty_cycle) ? volume : 0; }
  void validate(StateCheck& check) const { validate_vrc6_shift(check, freq_shift); }

  template <class V>
  void fields(V& v) {
    v("timer", timer);
    v("freq_shift", freq_shift);
    v("volume", volume);
    v("duty_idx", duty_idx);
    v("duty_cycle", duty_cycle);
    v("ignore_duty", ignore_duty);
    v("enabled", enabled);
  }
};

struct SawtoothVRC6 {
  ApuDivider timer;        // period: 12 bits
  uint8_t freq_shift = 0;  // 0, 4 or 8
  uint8_t acc_rate = 0;    // 0-63
  uint8_t acc = 0;         // wraps at 8 bits: a rate above 42 distorts, as on the chip
  uint8_t duty = 0;        // step 0-13 of the cycle
  bool enabled = false;

  void write_period_high(uint8_t value) {
    write_vrc6_period_high(timer, value);
    enabled = value & 0x80;
    if (!enabled) acc = 0, duty = 0;
  }
  void validate(StateCheck& check) const { validate_vrc6_shift(check, freq_shift); }
  // Fourteen steps: the rate is added on the even ones and step 0 starts again from 0, so the
  // accumulator climbs through seven levels.
  void clock() {
    if (!clock_vrc6_divider(timer, freq_shift)) return;
    duty = duty >= 13 ? 0 : uint8_t(duty + 1);
    if (duty == 0) {
      acc = 0;
    } else if ((duty & 1) == 0) {
      acc = uint8_t(acc + acc_rate);
    }
  }
  uint8_t output() const { return enabled ? acc >> 3 : 0; }
  // Calls of clock() that leave output() as it is, before the one that may change it: the next
  // clock that adds the rate or starts the cycle again.
  uint64_t calls_before_change() const {
    if (!enabled) return ~uint64_t{0};
    const unsigned clocks = (duty & 1) || duty >= 13 ? 1 : 2;
    return vrc6_calls_before_clock(timer, freq_shift, clocks);
  }

  template <class V>
  void fields(V& v) {
    v("timer", timer);
    v("freq_shift", freq_shift);
    v("acc_rate", acc_rate);
    v("acc", acc);
    v("duty", duty);
    v("enabled", enabled);
  }
};
