#pragma once
#include <bit>
#include <cstdint>

// The output sample clock. The APU's `sample_cycles` counts CPU cycles in single precision; a
// cycle that finds it at `cycles_per_sample` or more emits a sample and takes one period off,
// and every cycle adds 1. The cycles that emit are exactly those of that float sequence.
struct SampleClock {
  float& cycles;  // the APU's sample_cycles
  float period;   // the APU's cycles_per_sample

  // One cycle; true when it emits.
  bool tick() {
    const bool due = cycles >= period;
    if (due) cycles -= period;
    cycles += 1.0f;
    return due;
  }

  // Cycles before the next one that emits (0: this one does).
  uint64_t cycles_before_sample() const {
    if (cycles >= period) return 0;
    const double gap = double(period) - double(cycles);  // exact, and below period + 2
    const uint64_t whole = uint64_t(gap);
    return double(whole) < gap ? whole + 1 : whole;
  }
  // n cycles that emit nothing (n <= cycles_before_sample()) in one addition.
  void skip(uint64_t n) { cycles += float(n); }

  // Whether a run of cycles may be counted in one addition. In the float sequence every value
  // then stays within (-2, period + 2); when the count and the period are whole multiples of the
  // spacing of floats just below the power of two above that bound, every sum and difference is
  // exact, so adding n once equals adding 1 n times. Always so for the counts this APU makes; a
  // loaded state may hold others.
  bool counts_exactly() const {
    // (The comparisons also refuse NaN.)
    if (!(period >= 1.0f && period <= 1.0e6f && cycles > -2.0f && cycles < period + 2.0f))
      return false;
    // The bound lies in [2^(e-1), 2^e) with e its biased double exponent less 1022; the spacing
    // is 2^(e-24), so one over it is 2^(24-e), an exponent field of 1023 + 24 - e.
    const uint64_t e = (std::bit_cast<uint64_t>(double(period) + 2.0) >> 52) - 1022;
    const double per_spacing = std::bit_cast<double>((1023 + 24 - e) << 52);
    const auto on_grid = [per_spacing](float v) {
      const double steps = double(v) * per_spacing;  // exact: a power of two, below 2^26
      return double(int64_t(steps)) == steps;
    };
    return on_grid(cycles) && on_grid(period);
  }
};
