#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "apu/pulse/divider.h"
#include "apu/pulse/envelope.h"
#include "apu/pulse/length_counter.h"
#include "common/fields.h"
#include "common/state_check.h"

enum class PulseDutyMode : uint8_t { Duty12 = 0, Duty25 = 1, Duty50 = 2, Duty25Neg = 3 };

constexpr VariantNames<PulseDutyMode, 4> variant_names(PulseDutyMode) {
  return {"Duty12", "Duty25", "Duty50", "Duty25Neg"};
}

// Which of the two console pulse channels a sweep belongs to: their negated sweeps differ by one.
enum class PulseChannel : uint8_t { One, Two };

// A square-wave channel: 8-step duty sequence, envelope, sweep and length counter. The console
// has two; the MMC5 board carries two more (without sweep).
struct Pulse {
  // One row per duty mode, one bit per sequence step (bit n = step n).
  static constexpr std::array<uint8_t, 4> kDutyBits = {0b0000'0010, 0b0000'0110, 0b0001'1110,
                                                       0b1111'1001};

  ApuDivider timer;  // period: 11 bits from the registers; the sweep may push it past $7FF
  PulseDutyMode duty_mode = PulseDutyMode::Duty12;
  uint64_t duty_idx = 0;  // 0-7
  Envelope envelope;
  bool sweep_enabled = false;
  bool sweep_reload = false;
  uint8_t sweep_shift = 0;  // 0-7
  bool sweep_negate = false;
  uint8_t sweep_period = 0;  // 0-7
  uint8_t sweep_count = 0;
  LengthCounter length;

  // reg is 0-3: the channel's four registers ($4000-$4003 or $4004-$4007).
  void write_register(uint8_t reg, uint8_t value);

  // Every other CPU cycle.
  // Returns true when the sequencer stepped while the channel can be heard (only then can the
  // output change).
  bool clock_timer() {
    if (!timer.clock()) return false;
    duty_idx = (duty_idx + 1) & 7;
    return timer.period >= 8 && length.count != 0;
  }
  void clock_envelope() { envelope.clock(); }
  void clock_length() { length.clock(); }
  void clock_sweep(PulseChannel channel);
  // Refuses loaded sequence positions and sweep settings outside their bit widths.
  void validate(StateCheck& check) const;

  // Only the current period is tested for muting, not the sweep's target.
  bool muted() const {
    return timer.period < 8 || (!sweep_negate && timer.period > 0x7FF) || length.count == 0;
  }
  // 0-15.
  uint8_t output() const {
    if (muted()) return 0;
    uint8_t bits = kDutyBits[static_cast<uint8_t>(duty_mode) & 3];
    return ((bits >> (duty_idx & 7)) & 1) ? envelope.output() : 0;
  }

  // Timer clocks from now until the one after which output() differs; 0 when no clock can change
  // it (a muted channel or volume 0). Only the frame sequencer and register writes change that.
  unsigned clocks_until_output_change() const {
    if (muted() || envelope.output() == 0) return 0;
    const unsigned bits = kDutyBits[static_cast<uint8_t>(duty_mode) & 3];
    const unsigned step = duty_idx & 7;
    // Bit j of `ahead` is the output bit j steps on; every duty row holds both values.
    const unsigned ahead = ((bits >> step) | (bits << (8 - step))) & 0xFF;
    return unsigned(std::countr_zero((ahead ^ (0u - (ahead & 1))) & 0xFEu));
  }
  // `calls` timer calls at once, none of which may change the output (see above).
  void advance_timer(uint64_t calls) { duty_idx = (duty_idx + timer.advance(calls)) & 7; }

  template <class V>
  void fields(V& v) {
    v("timer", timer);
    v("duty_mode", duty_mode);
    v("duty_idx", duty_idx);
    v("envelope", envelope);
    v("sweep_enabled", sweep_enabled);
    v("sweep_reload", sweep_reload);
    v("sweep_shift", sweep_shift);
    v("sweep_negate", sweep_negate);
    v("sweep_period", sweep_period);
    v("sweep_count", sweep_count);
    v("length", length);
  }
  friend bool operator==(const Pulse&, const Pulse&) = default;
};
