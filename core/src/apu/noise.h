#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "apu/noise_shifts.h"
#include "apu/pulse/divider.h"
#include "apu/pulse/envelope.h"
#include "apu/pulse/length_counter.h"
#include "cart/cart_header.h"

// Pseudo-random noise from a 15-bit linear-feedback shift register, through an envelope.
struct Noise {
  // CPU cycles between shift-register steps, indexed by $400E bits 0-3. The divider, clocked
  // every CPU cycle, is loaded with one less.
  static constexpr std::array<uint16_t, 16> kPeriodsPal = {
      4, 8, 14, 30, 60, 88, 118, 148, 188, 236, 354, 472, 708, 944, 1890, 3778};
  static constexpr std::array<uint16_t, 16> kPeriodsNtsc = {
      4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068};

  CartTiming timing = CartTiming::NTSC;  // only PAL selects the PAL periods
  Envelope envelope;
  bool loop_enabled = false;  // $400E bit 7: short sequence, feedback from bit 6
  ApuDivider timer;
  uint16_t shift_reg = 1;  // 15 bits used
  LengthCounter length;    // halted = $400C bit 5
  // Kept for the save state; cleared by $4015 and reset, read by nothing.
  bool envelope_enabled = false;

  // addr is $400C, $400E or $400F; other addresses are ignored.
  void write_register(uint16_t addr, uint8_t value);

  // Every CPU cycle.
  // Returns true when the shift register moved while the channel can be heard (only then can the
  // output change).
  bool clock_timer() {
    if (!timer.clock()) return false;
    shift_reg = noise_shifts::shift(shift_reg, loop_enabled ? 6 : 1);
    return length.count != 0;
  }

  // Timer clocks from now until the one after which output() may differ; 0 when no clock can
  // change it (length expired or volume 0). For up to 14 shifts bit 0 takes the register's bits
  // 1, 2, ... in turn, so the first of them unlike bit 0 says when; 14 when they all agree.
  unsigned clocks_until_output_change() const {
    if (length.count == 0 || envelope.output() == 0) return 0;
    const unsigned unlike = (shift_reg ^ (0u - (shift_reg & 1u))) & 0x7FFEu;
    return unlike != 0 ? unsigned(std::countr_zero(unlike)) : 14;
  }
  // `calls` timer calls at once, none of which may change the output (see above).
  void advance_timer(uint64_t calls) {
    shift_reg = shift_noise(shift_reg, loop_enabled, timer.advance(calls));
  }
  void clock_envelope() { envelope.clock(); }
  void clock_length() { length.clock(); }

  uint8_t output() const {
    if ((shift_reg & 1) || length.count == 0) return 0;
    return envelope.output();
  }

  template <class V>
  void fields(V& v) {
    v("timing", timing);
    v("envelope", envelope);
    v("loop_enabled", loop_enabled);
    v("timer", timer);
    v("shift_reg", shift_reg);
    v("length", length);
    v("envelope_enabled", envelope_enabled);
  }
  friend bool operator==(const Noise&, const Noise&) = default;
};
