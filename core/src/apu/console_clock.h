#pragma once
#include "cart/cart_header.h"

// The console's clock figures for a cartridge's television system. Dendy consoles run their CPU
// faster than PAL ones, with the same frame rate.
struct ConsoleClock {
  float cpu_clock_hz;
  float cycles_per_frame;
  float frames_per_second;
};

constexpr ConsoleClock console_clock(CartTiming timing) {
  switch (timing) {
    case CartTiming::PAL: return {1662607.0f, 33247.5f, 50.007f};
    case CartTiming::Dendy: return {1773448.0f, 35464.0f, 50.007f};
    default: return {1789773.0f, 29780.5f, 60.0988f};
  }
}
