#include "apu/noise.h"

void Noise::write_register(uint16_t addr, uint8_t value) {
  switch (addr) {
    case 0x400C:
      length.halted = (value & 0x20) != 0;
      envelope.write_control(value);
      break;
    case 0x400E: {
      loop_enabled = (value & 0x80) != 0;
      const auto& periods = timing == CartTiming::PAL ? kPeriodsPal : kPeriodsNtsc;
      timer.period = uint16_t(periods[value & 0x0F] - 1);
      break;
    }
    case 0x400F:
      // The shift register and the divider keep running across a note start.
      length.load(value);
      envelope.start = true;
      break;
    default: break;
  }
}
