#pragma once
#include <cstdint>
#include <optional>

// IEEE 754 binary16, used for 32-bit floats that it holds exactly.

// The binary16 bits of a float that binary16 represents exactly (zeros, infinities, and finite
// values whose exponent and mantissa fit); nothing for any other float, NaNs included.
std::optional<uint16_t> exact_half(float value);

// Widens binary16 bits to a float; every binary16 value, NaNs included, has one.
float half_to_float(uint16_t bits);
