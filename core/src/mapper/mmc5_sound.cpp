// The MMC5's two pulse channels and its PCM channel. The pulses are the console's pulse channels
// without the sweep unit, clocked by a frame clock of the board's own that steps envelopes and
// length counters together about 240 times a second. The chip does not silence periods below 8
// (it has no sweep to guard against); those periods are above hearing, so the console's muting
// rule is kept.
#include <algorithm>

#include "apu/expansion_mix.h"
#include "mapper/mmc5.h"

void MMC5::write_sound(uint16_t addr, uint8_t value) {
  switch (addr) {
    case 0x5000:
    case 0x5002:
    case 0x5003: pulse1.write_register(uint8_t(addr & 3), value); break;
    case 0x5004:
    case 0x5006:
    case 0x5007: pulse2.write_register(uint8_t(addr & 3), value); break;
    case 0x5010: pcm.write_control(value); break;
    case 0x5011: pcm.write_level(value); break;
    case 0x5015:
      pulse1.length.set_enabled((value & 0x01) != 0);
      pulse2.length.set_enabled((value & 0x02) != 0);
      break;
    default: break;  // $5001 and $5005 would be the sweep units the chip lacks
  }
}

void MMC5::step_sound() {
  if (cycles & 1) {
    pulse1.clock_timer();
    pulse2.clock_timer();
  }
  if (cycles < kSoundFrameLastCycle) {
    ++cycles;
    return;
  }
  cycles = 0;
  pulse1.clock_envelope();
  pulse1.clock_length();
  pulse2.clock_envelope();
  pulse2.clock_length();
}

// The pulse timers are called on the steps that find the frame count odd.
uint64_t MMC5::steps_before_pulse_change(const Pulse& pulse) const {
  const unsigned clocks = pulse.clocks_until_output_change();
  if (clocks == 0) return SoundStretch::kHolds;
  return 2 * (pulse.timer.calls_until_clock(clocks) - 1) + (~cycles & 1);
}

// Between two frame-clock steps the pulses only count, and the PCM moves only on CPU accesses.
SoundStretch MMC5::sound_stretch() {
  const uint64_t steps = std::min({kSoundFrameLastCycle - cycles, steps_before_pulse_change(pulse1),
                                   steps_before_pulse_change(pulse2)});
  return {get_sample(), 0.0f, steps};
}

void MMC5::run_sound(uint64_t count) {
  while (count != 0) {
    // The steps before the frame clock's keep the count's parity alternating from here.
    const uint64_t before_frame = kSoundFrameLastCycle - cycles;
    const uint64_t quiet = std::min(before_frame, count);
    const uint64_t pulse_calls = (quiet + (cycles & 1)) / 2;
    pulse1.advance_timer(pulse_calls);
    pulse2.advance_timer(pulse_calls);
    cycles += quiet;
    count -= quiet;
    if (count == 0) break;
    step_sound();
    --count;
  }
}

float MMC5::get_sample() {
  return float(pulse1.output() + pulse2.output()) * expansion_mix::kMmc5PulseStep +
         float(pcm.output()) * expansion_mix::kMmc5PcmStep;
}
