#pragma once
#include <cstdint>

// The noise channel's 15-bit feedback shift register. Each shift moves the register right and
// feeds bit 0 XOR bit `tap` (1, or 6 in the short mode) into bit 14.

namespace noise_shifts {

constexpr uint16_t shift(uint16_t reg, unsigned tap) {
  const unsigned feedback = (reg ^ (reg >> tap)) & 1;
  return uint16_t((reg >> 1) | (feedback << 14));
}

}  // namespace noise_shifts

// The register after `shifts` shifts, for stretches in which nobody hears it.
uint16_t shift_noise(uint16_t reg, bool short_mode, uint64_t shifts);
