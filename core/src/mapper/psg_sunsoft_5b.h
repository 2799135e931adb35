#pragma once
// The Sunsoft 5B's sound: the FME-7 with a programmable sound generator on the die. Three square
// tones, one noise generator and one envelope generator, each channel's 5-bit level through a
// logarithmic DAC (1.5 dB a step), and a board amplifier that compresses loud sums. Its clock is
// the CPU's, divided by 16 for the tone, envelope and noise counters.
//
//   $C000-$DFFF  DDDDRRRR  R: register for $E000 writes; D non-zero: $E000 writes are ignored
//   $E000-$FFFF            the selected register:
//     0/1, 2/3, 4/5  tone A, B, C period bits 0-7 / 8-11
//     6   ...PPPPP   noise period
//     7   ..CBAcba   active low: noise C B A, tone c b a off
//     8-10 ...EVVVV  channel A, B, C: E: level from the envelope, V: fixed volume
//     11/12          envelope period bits 0-7 / 8-15
//     13  ....CAaH   envelope shape (C continue, A attack, a alternate, H hold); a write restarts
//     it 14, 15         I/O ports, unused
// Every period of 0 counts as 1; no generator ever stops.
#include <array>
#include <cstdint>

#include "common/state_check.h"

struct PsgSunsoft5B {
  struct Tone {
    uint16_t count = 0;  // 16-cycle ticks into the half period
    bool high = false;   // the square's level; random at power-up on the chip
    friend bool operator==(const Tone&, const Tone&) = default;
    template <class V>
    void fields(V& v) {
      v("count", count);
      v("high", high);
    }
  };

  std::array<uint8_t, 16> regs{};
  uint8_t select = 0;     // the last $C000 write: register and write-protect nibble
  uint8_t prescaler = 0;  // CPU cycles into the 16-cycle tick, 0-15
  std::array<Tone, 3> tones{};
  bool noise_half = false;  // the noise counter takes every second tick
  uint8_t noise_count = 0;
  uint32_t noise_shift = 1;  // 17-bit shift register, never 0
  uint16_t envelope_count = 0;
  uint8_t envelope_step = 0;  // 0-31 into the current ramp
  bool envelope_rising = false;
  bool envelope_holding = false;

  void write_select(uint8_t value) { select = value; }
  void write_data(uint8_t value);
  // `cycles` CPU cycles of the generators.
  void run(uint64_t cycles);
  // CPU cycles that leave output() as it is, before the one whose tick may change it (a heard
  // tone's flip, a heard noise shift, an envelope step a channel follows); ~0 when none can.
  uint64_t cycles_before_change() const;
  // The three channels' summed DAC levels (1.0 = one channel at volume 15) after the board's
  // amplifier.
  float output() const;
  void validate(StateCheck& check) const;

  friend bool operator==(const PsgSunsoft5B&, const PsgSunsoft5B&) = default;

  template <class V>
  void fields(V& v) {
    v("regs", regs);
    v("select", select);
    v("prescaler", prescaler);
    v("tones", tones);
    v("noise_half", noise_half);
    v("noise_count", noise_count);
    v("noise_shift", noise_shift);
    v("envelope_count", envelope_count);
    v("envelope_step", envelope_step);
    v("envelope_rising", envelope_rising);
    v("envelope_holding", envelope_holding);
  }

 private:
  template <class Count>
  static uint64_t count_periods(Count& count, uint16_t period, uint64_t increments);
  void shift_noise();
  void step_envelope();
  void restart_envelope();
  uint8_t envelope_level() const { return envelope_rising ? envelope_step : 31 - envelope_step; }
  // Channel c's DAC level, 0-31.
  uint8_t channel_level(size_t c) const;
  // Not saved and not part of the chip's state: the last sum put through the amplifier and what
  // came out, so that the curve is worked out only when the sum changes.
  struct AmplifierMemo {
    float sum = 0.0f;
    float out = 0.0f;
    friend bool operator==(const AmplifierMemo&, const AmplifierMemo&) { return true; }
  };
  mutable AmplifierMemo amplifier_;
};
