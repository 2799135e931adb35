#pragma once
// The VRC7's FM sound: six two-operator channels (a modulator and a carrier), fifteen built-in
// instruments and one the program defines, an envelope generator per operator, and shared
// tremolo and vibrato. The chip runs from its own 3.58 MHz resonator and makes one sample every
// 72 of its clocks (49,716 Hz, 36 CPU cycles); its samples are interpolated onto the CPU's cycles.
//
//   $9010  register number (only bits 7-6 = 00 select)    $9030  data for that register
//   $00-$07  the custom instrument (modulator / carrier pairs):
//            $00/$01  TVEKMMMM  T: tremolo, V: vibrato, E: sustained envelope, K: key-rate
//                               scaling, M: frequency multiple
//            $02      KKTTTTTT  modulator key-scale level, total level (0.75 dB steps)
//            $03      KK.CMFFF  carrier key-scale level, C / M: half-sine carrier / modulator,
//                               F: modulator feedback
//            $04/$05  AAAADDDD  attack, decay rate      $06/$07  SSSSRRRR  sustain level, release
//   $0F      ....TTTT  test bits: 0 envelopes at full level, 1 LFOs held at 0, 2 phases held at
//                      0, 3 LFOs stepped every sample
//   $10-$15  F-number bits 0-7 of channel 0-5
//   $20-$25  ..SKBBBF  S: sustain (release at rate 5), K: key on, B: block, F: F-number bit 8
//   $30-$35  IIIIVVVV  instrument (0: custom), volume (3 dB steps, 0 loudest)
// The board's $E000 bit 6 holds the chip in reset: silent, registers cleared, writes ignored.
#include <array>
#include <cstdint>

#include "common/fields.h"
#include "common/state_check.h"

struct FmVRC7 {
  static constexpr unsigned kChannels = 6;
  static constexpr uint8_t kCpuCyclesPerSample = 36;

  // One operator's envelope and phase.
  struct Slot {
    // Damp: a key-on first fades the slot out quickly, then attacks from silence.
    enum class Stage : uint8_t { Attack = 0, Decay = 1, Sustain = 2, Release = 3, Damp = 4 };
    friend constexpr VariantNames<Stage, 5> variant_names(Stage) {
      return {"Attack", "Decay", "Sustain", "Release", "Damp"};
    }
    uint32_t phase = 0;   // 19 bits; the top 10 are the wave's phase
    uint8_t level = 127;  // attenuation, 0 (full) to 127 (silent), 0.375 dB a step
    Stage stage = Stage::Release;
    int16_t output = 0;    // the last output, -2048 to +2047
    int16_t previous = 0;  // the one before (the modulator's feedback averages the two)
    friend bool operator==(const Slot&, const Slot&) = default;
    template <class V>
    void fields(V& v) {
      v("phase", phase);
      v("level", level);
      v("stage", stage);
      v("output", output);
      v("previous", previous);
    }
  };

  std::array<uint8_t, 0x40> regs{};  // by register number; unused numbers stay 0
  uint8_t address = 0;
  bool in_reset = false;
  std::array<Slot, 2 * kChannels> slots{};  // channel c: modulator 2c, carrier 2c + 1
  uint16_t am_clock = 0;                    // samples into the tremolo's period, 0-13439
  uint16_t pm_clock = 0;                    // samples into the vibrato's period, 0-8191
  uint32_t eg_clock = 0;                    // samples counted by the envelope timer, 18 bits
  uint8_t sample_cycles = 0;                // CPU cycles into the current sample, 0-35
  int16_t previous_sum = 0;  // the last two samples of the six channels, -1536 to +1536
  int16_t current_sum = 0;

  void write_address(uint8_t value) {
    if (!in_reset) address = value;
  }
  void write_data(uint8_t value);
  // $E000 bit 6.
  void set_reset(bool on);
  // `cycles` CPU cycles.
  void run(uint64_t cycles);
  // The six channels' sum, -1536 to +1536, moving linearly from the previous sample to the
  // current one across the 36 cycles.
  float output() const {
    return float(previous_sum) +
           float(current_sum - previous_sum) * float(sample_cycles) / kCpuCyclesPerSample;
  }
  // How far output() moves on each cycle until the next sample, and for how many cycles it
  // follows that line: up to and including the one that makes the next sample, whose output
  // (the sample just passed, now the line's start) the line reaches; the line turns after it.
  float slope() const { return float(current_sum - previous_sum) / kCpuCyclesPerSample; }
  uint64_t cycles_along_line() const { return kCpuCyclesPerSample - uint64_t{sample_cycles}; }
  void validate(StateCheck& check) const;

  friend bool operator==(const FmVRC7&, const FmVRC7&) = default;

  template <class V>
  void fields(V& v) {
    v("regs", regs);
    v("address", address);
    v("in_reset", in_reset);
    v("slots", slots);
    v("am_clock", am_clock);
    v("pm_clock", pm_clock);
    v("eg_clock", eg_clock);
    v("sample_cycles", sample_cycles);
    v("previous_sum", previous_sum);
    v("current_sum", current_sum);
  }

 private:
  void key_on(unsigned channel);
  void key_off(unsigned channel);
  // One sample of the whole chip; returns the six channels' sum.
  int sample();
};
