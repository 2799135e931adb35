#include "apu/noise_shifts.h"

#include <array>

namespace {

// The unused bit 15 of a loaded register is ORed into bit 14 by the first shift and gone after
// it. From then on a shift is linear over GF(2) on 15 bits: a 15 x 15 bit matrix, held as the
// images of the 15 unit vectors. Powers of it jump any number of shifts in a few products.
using Matrix = std::array<uint16_t, 15>;

constexpr uint16_t product(const Matrix& m, uint16_t reg) {
  uint16_t out = 0;
  for (unsigned i = 0; i < 15; ++i) out ^= uint16_t(m[i] & (0u - ((reg >> i) & 1u)));
  return out;
}

// The matrices of 2^k shifts, k = 0..63.
constexpr std::array<Matrix, 64> powers_of_two(unsigned tap) {
  std::array<Matrix, 64> table{};
  for (unsigned i = 0; i < 15; ++i) table[0][i] = noise_shifts::shift(uint16_t(1u << i), tap);
  for (unsigned k = 1; k < 64; ++k) {
    for (unsigned i = 0; i < 15; ++i) table[k][i] = product(table[k - 1], table[k - 1][i]);
  }
  return table;
}

constexpr std::array<Matrix, 64> kLong = powers_of_two(1);
constexpr std::array<Matrix, 64> kShort = powers_of_two(6);

// Below this many shifts, plain steps cost less than the matrix products.
constexpr uint64_t kJumpFrom = 64;

}  // namespace

uint16_t shift_noise(uint16_t reg, bool short_mode, uint64_t shifts) {
  const unsigned tap = short_mode ? 6 : 1;
  if (shifts >= kJumpFrom) {
    if (reg & 0x8000) {
      reg = noise_shifts::shift(reg, tap);
      --shifts;
    }
    const auto& table = short_mode ? kShort : kLong;
    for (unsigned k = 0; shifts != 0; ++k, shifts >>= 1) {
      if (shifts & 1) reg = product(table[k], reg);
    }
    return reg;
  }
  // Shift j (from 1) feeds back bits j - 1 and j - 1 + tap of the register as it was, until a
  // fed-back bit reaches the tap at j = 16 - tap; so 15 - tap shifts can be taken in one step.
  const unsigned most = 15 - tap;
  while (shifts != 0) {
    const unsigned n = shifts < most ? unsigned(shifts) : most;
    const unsigned feedback = (reg ^ (reg >> tap)) & ((1u << n) - 1);
    reg = uint16_t((reg >> n) | (feedback << (15 - n)));
    shifts -= n;
  }
  return reg;
}
