#pragma once
#include <array>
#include <cstdint>

// Note durations in half-frame clocks, indexed by bits 3-7 of a channel's length register.
inline constexpr std::array<uint8_t, 32> kLengthTable = {
    10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
    12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};

// Silences a channel when its note duration has run out. A channel disabled through $4015 keeps
// a count of 0 and ignores loads.
struct LengthCounter {
  uint8_t count = 0;
  bool halted = false;
  bool enabled = false;

  void clock() {
    if (count > 0 && !halted) --count;
  }
  // `value` is the whole length register; its top five bits select the duration.
  void load(uint8_t value) {
    if (enabled) count = kLengthTable[value >> 3];
  }
  void set_enabled(bool on) {
    enabled = on;
    if (!on) count = 0;
  }

  template <class V>
  void fields(V& v) {
    v("count", count);
    v("halted", halted);
    v("enabled", enabled);
  }
  friend bool operator==(const LengthCounter&, const LengthCounter&) = default;
};
