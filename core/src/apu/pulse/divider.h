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

  template <class V>
  void fields(V& v) {
    v("period", period);
    v("count", count);
  }
  friend bool operator==(const ApuDivider&, const ApuDivider&) = default;
};
