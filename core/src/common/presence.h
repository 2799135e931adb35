#pragma once
#include <cstdint>

// A flag that is either present or absent and carries no value: interrupt requests and the
// frame-ready signal. A byte in memory; a save state writes it as a present (unit) or absent
// optional value rather than as a boolean.
struct Presence {
  uint8_t present = 0;

  constexpr bool is_present() const { return present != 0; }
  constexpr void set() { present = 1; }
  constexpr void clear() { present = 0; }
  // Reports whether the flag was present and makes it absent.
  constexpr bool take() {
    bool was = present != 0;
    present = 0;
    return was;
  }
  friend constexpr bool operator==(Presence, Presence) = default;
};
