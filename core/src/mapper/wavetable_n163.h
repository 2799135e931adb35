#pragma once
// The Namco 163's sound: up to eight wavetable channels of 4-bit samples held, with the channel
// registers, in 128 bytes of RAM inside the chip. The CPU reaches the RAM through an address port
// and a data port; the chip updates one channel every 15 CPU cycles, in turn.
//
//   $F800-$FFFF  IAAAAAAA  A: RAM address, I: step the address after each data-port access
//   $4800-$4FFF  r/w       the RAM byte at the address
// RAM: samples two to a byte (low nibble first) from $00; channel n (1-8) has its registers at
// $40 + 8 (n - 1):
//   +0 / +2 / +4 bits 0-1   frequency bits 0-7 / 8-15 / 16-17
//   +1 / +3 / +5            phase bits 0-7 / 8-15 / 16-23 (bits 16-23: the sample position)
//   +4 bits 2-7             length code L: the wave has 256 - 4 L samples
//   +6                      first sample of the wave
//   +7                      .CCCVVVV  V: volume; at $7F only, C: channels in use - 1
// The channels in use are always the highest ones: channel 8 alone, 8 and 7, and so on.
//
// The chip drives one channel's level at a time onto its output and holds it for the 15 cycles;
// this model mixes the channels' latest levels as their mean instead (see output()).
#include <array>
#include <cstdint>

#include "common/state_check.h"

struct WavetableN163 {
  static constexpr uint8_t kCyclesPerChannel = 15;

  std::array<uint8_t, 128> ram{};  // undefined at power-up on the chip; cleared here
  uint8_t address = 0;             // 0-127
  bool auto_increment = false;
  uint8_t slice_cycles = 0;  // CPU cycles into the current channel's 15, 0-14
  uint8_t channel = 7;       // the channel updated next, 0-7 (7 = channel 8)
  // Each channel's level from its last update, (sample - 8) x volume: -120 to +105.
  std::array<int8_t, 8> outputs{};

  void write_address(uint8_t value) {
    address = value & 0x7F;
    auto_increment = value & 0x80;
  }
  uint8_t read_data() {
    const uint8_t value = ram[address];
    step_address();
    return value;
  }
  void write_data(uint8_t value) {
    ram[address] = value;
    step_address();
  }
  // Channels in use, 1-8, from $7F bits 4-6.
  unsigned channels_in_use() const { return ((ram[0x7F] >> 4) & 7) + 1u; }
  // `cycles` CPU cycles of channel updates.
  void run(uint64_t cycles);
  // CPU cycles before the one that updates the next channel (the only time output() moves).
  uint64_t cycles_before_update() const { return kCyclesPerChannel - 1u - slice_cycles; }
  // The mean of the levels of the channels in use: the level the chip's time slicing averages
  // to. Driving each channel's level for its 15 cycles would put the switching rate (15 kHz with
  // eight channels, up to 119 kHz with one) into a mix that only first-order filters smooth
  // before it is sampled at 44.1 kHz, where it would fold back as audible tones.
  float output() const;
  void validate(StateCheck& check) const;

  friend bool operator==(const WavetableN163&, const WavetableN163&) = default;

  template <class V>
  void fields(V& v) {
    v("ram", ram);
    v("address", address);
    v("auto_increment", auto_increment);
    v("slice_cycles", slice_cycles);
    v("channel", channel);
    v("outputs", outputs);
  }

 private:
  // The address stops at $7F rather than wrapping (the latest hardware finding).
  void step_address() {
    if (auto_increment && address < 0x7F) ++address;
  }
  void update_channel(unsigned index);
};
