#pragma once
#include <cstdint>

// The period divider behind every channel timer: it counts down to zero, gives a clock and
// reloads the period, so it gives one clock every period + 1 calls, as the chip's timers do.
// Writing a new period leaves the count alone.
struct ApuDivider {
  uint16_t period = 0;
  uint16_t count = 0;

  // Returns true on the call that gives a clock.
  bool clock() {
    if (count != 0) {
      --count;
      return false;
    }
    count = period;
    return true;
  }

  // `calls` calls of clock() at once; returns how many of them gave a clock.
  uint64_t advance(uint64_t calls) {
    if (calls <= count) {
      count = uint16_t(count - calls);
      return 0;
    }
    calls -= uint64_t(count) + 1;  // the call that finds the count at zero gives the first clock
    const uint64_t cycle = uint64_t(period) + 1;
    if (calls < cycle) {  // most stretches hold one clock at most: no division
      count = uint16_t(period - calls);
      return 1;
    }
    count = uint16_t(period - calls % cycle);
    return 1 + calls / cycle;
  }
  // The number of calls up to and including the one that gives the n-th clock from now (n >= 1).
  uint64_t calls_until_clock(uint64_t n) const {
    return uint64_t(count) + 1 + (n - 1) * (uint64_t(period) + 1);
  }

  template <class V>
  void fields(V& v) {
    v("period", period);
    v("count", count);
  }
  friend bool operator==(const ApuDivider&, const ApuDivider&) = default;
};
