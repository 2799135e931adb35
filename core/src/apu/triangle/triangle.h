#pragma once
#include <array>
#include <cstdint>

#include "apu/pulse/divider.h"
#include "apu/pulse/length_counter.h"

// The 32-step triangle wave, gated by the length counter and the linear counter. A gated or
// frozen triangle holds its last level rather than dropping to 0.
struct Triangle {
  static constexpr std::array<uint8_t, 32> kSequence = {15, 14, 13, 12, 11, 10, 9,  8,  7,  6, 5,
                                                        4,  3,  2,  1,  0,  0,  1,  2,  3,  4, 5,
                                                        6,  7,  8,  9,  10, 11, 12, 13, 14, 15};

  bool linear_reload = false;
  uint8_t linear_period = 0;  // $4008 bits 0-6
  uint8_t linear_count = 0;
  LengthCounter length;   // halted = $4008 bit 7, the control flag
  ApuDivider timer;       // 11-bit period
  uint64_t duty_idx = 0;  // 0-31

  // addr is $4008, $400A or $400B; other addresses are ignored.
  void write_register(uint16_t addr, uint8_t value);

  // Every CPU cycle. Periods 0, 1, $7FE and $7FF freeze the sequence: those would be ultrasonic.
  // Returns true when the sequence stepped (the output may have changed).
  bool clock_timer() {
    if (!timer.clock() || !sequencing()) return false;
    duty_idx = (duty_idx + 1) & 31;
    return true;
  }
  bool sequencing() const {
    return length.count != 0 && linear_count != 0 && timer.period >= 2 && timer.period <= 0x7FD;
  }
  // Timer clocks from now until the one after which output() differs; 0 while the sequence is
  // stopped. The two ends of the wave repeat a level (0, 0 and 15, 15).
  unsigned clocks_until_output_change() const {
    if (!sequencing()) return 0;
    return (duty_idx & 15) == 15 ? 2 : 1;
  }
  // `calls` timer calls at once, none of which may change the output (see above).
  void advance_timer(uint64_t calls) {
    const uint64_t clocks = timer.advance(calls);
    if (sequencing()) duty_idx = (duty_idx + clocks) & 31;
  }

  // Quarter frame. With the control flag set the reload request never clears, so the counter
  // is reloaded on every quarter frame.
  void clock_linear() {
    if (linear_reload) {
      linear_count = linear_period;
    } else if (linear_count > 0) {
      --linear_count;
    }
    if (!length.halted) linear_reload = false;
  }
  void clock_length() { length.clock(); }

  uint8_t output() const { return kSequence[duty_idx & 31]; }

  template <class V>
  void fields(V& v) {
    v("linear_reload", linear_reload);
    v("linear_period", linear_period);
    v("linear_count", linear_count);
    v("length", length);
    v("timer", timer);
    v("duty_idx", duty_idx);
  }
  friend bool operator==(const Triangle&, const Triangle&) = default;
};
