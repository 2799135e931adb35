#pragma once
// A sound chip that acts once every `period` CPU cycles, run for a count of cycles: `into` counts
// the cycles since it last acted (0 to period - 1), and `act` runs at each action.
#include <cstdint>

template <class Act>
void run_divided(uint8_t& into, uint8_t period, uint64_t cycles, Act act) {
  while (cycles != 0) {
    const uint64_t left = period - into;
    if (cycles < left) {
      into = uint8_t(into + cycles);
      return;
    }
    cycles -= left;
    into = 0;
    act();
  }
}
