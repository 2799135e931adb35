#include "mapper/wavetable_n163.h"

#include "mapper/divided_clock.h"

void WavetableN163::run(uint64_t cycles) {
  run_divided(slice_cycles, kCyclesPerChannel, cycles, [this] {
    // Down from channel 8 through the channels in use, then round again; a count lowered since
    // the last turn sends the rotation back to channel 8.
    const unsigned lowest = 8 - channels_in_use();
    if (channel < lowest) channel = 7;
    update_channel(channel);
    channel = channel > lowest ? uint8_t(channel - 1) : uint8_t(7);
  });
}

// Adds the frequency to the 24-bit phase, wrapped at the wave's length, and takes the sample at
// the phase's position from the wave's start (wrapping round the 256 samples of the RAM).
void WavetableN163::update_channel(unsigned index) {
  uint8_t* regs = &ram[0x40 + 8 * index];
  const uint32_t freq = regs[0] | (regs[2] << 8) | ((regs[4] & 0x03) << 16);
  uint32_t phase = regs[1] | (regs[3] << 8) | (regs[5] << 16);
  const uint32_t length = 256 - (regs[4] & 0xFC);
  phase = (phase + freq) % (length << 16);
  regs[1] = uint8_t(phase);
  regs[3] = uint8_t(phase >> 8);
  regs[5] = uint8_t(phase >> 16);
  const uint8_t sample_index = uint8_t((phase >> 16) + regs[6]);
  const uint8_t byte = ram[sample_index >> 1];
  const int sample = (sample_index & 1) ? byte >> 4 : byte & 0x0F;
  outputs[index] = int8_t((sample - 8) * (regs[7] & 0x0F));
}

float WavetableN163::output() const {
  const unsigned count = channels_in_use();
  int sum = 0;
  for (unsigned index = 8 - count; index < 8; ++index) sum += outputs[index];
  return float(sum) / float(count);
}

void WavetableN163::validate(StateCheck& check) const {
  check.range("address", address, 0, 0x7F);
  check.range("slice_cycles", slice_cycles, 0, kCyclesPerChannel - 1);
  check.range("channel", channel, 0, 7);
}
