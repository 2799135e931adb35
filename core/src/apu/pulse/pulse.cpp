/*
 * Register writes set up the channel, and clock_sweep, run on half frames, then bends the timer
 * period they left. A new sweep period waits in sweep_period until clock_sweep copies it into the
 * counter. validate range-checks the duty position and sweep settings of a loaded state.
 */
#include "apu/pulse/pulse.h"

void Pulse::write_register(uint8_t reg, uint8_t value) {
  switch (reg & 3) {
    case 0:
      duty_mode = static_cast<PulseDutyMode>(value >> 6);
      length.halted = (value & 0x20) != 0;
      envelope.write_control(value);
      break;
    case 1:
      sweep_enabled = (value & 0x80) != 0;
      sweep_period = (value >> 4) & 7;
      sweep_negate = (value & 0x08) != 0;
      sweep_shift = value & 7;
      sweep_reload = true;
      break;
    case 2: timer.period = uint16_t((timer.period & 0xFF00) | value); break;
    case 3:
      length.load(value);
      // Only three high bits exist: this also drops any bits above bit 10 left by the sweep.
      timer.period = uint16_t((timer.period & 0x00FF) | ((value & 7) << 8));
      envelope.start = true;
      duty_idx = 0;
      break;
  }
}

void Pulse::clock_sweep(PulseChannel channel) {
  if (sweep_count == 0) {
    uint16_t p = timer.period;
    bool overflowed = p >= 0x800 && !sweep_negate;
    if (sweep_shift != 0 && sweep_enabled && p >= 8 && !overflowed) {
      // Period 0x400 with shift 1 changes by 0x200: up to 0x600, or down to 0x1FF on pulse 1 and
      // 0x200 on pulse 2.
      int k = p >> (sweep_shift & 15);
      int target;
      if (!sweep_negate) {
        target = p + k;
      } else {
        // Pulse 1's adder takes the ones' complement of the change, so it subtracts one more.
        target = p - k - (channel == PulseChannel::One ? 1 : 0);
        if (target < 0) target = 0;
      }
      timer.period = uint16_t(target);
    }
    sweep_count = sweep_period;
    sweep_reload = false;
  } else if (sweep_reload) {
    // A reload that finds the count still running restarts it without changing the timer period.
    sweep_count = sweep_period;
    sweep_reload = false;
  } else {
    --sweep_count;
  }
}

void Pulse::validate(StateCheck& check) const {
  check.range("duty_idx", duty_idx, 0, 7);
  check.range("sweep_shift", sweep_shift, 0, 7);
  check.range("sweep_period", sweep_period, 0, 7);
}
