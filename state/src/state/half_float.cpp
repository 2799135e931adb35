#include "state/half_float.h"

#include <bit>
#include <cmath>

std::optional<uint16_t> exact_half(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
  if (std::isnan(value)) return std::nullopt;
  if (std::isinf(value)) return static_cast<uint16_t>(sign | 0x7C00);
  float mag = std::fabs(value);
  if (mag == 0.0f) return sign;
  if (mag > 65504.0f) return std::nullopt;
  if (mag >= 0x1p-14f) {
    // Normal: 10 mantissa bits survive, so the float's low 13 mantissa bits must be zero.
    if ((bits & 0x1FFF) != 0) return std::nullopt;
    int exp = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    uint16_t mant = static_cast<uint16_t>((bits >> 13) & 0x3FF);
    return static_cast<uint16_t>(sign | (exp << 10) | mant);
  }
  // Subnormal: a whole multiple of 2^-24 below 2^-14 (scaling by a power of two is exact here).
  float steps = mag * 0x1p24f;
  if (steps != std::floor(steps)) return std::nullopt;
  return static_cast<uint16_t>(sign | static_cast<uint16_t>(steps));
}

float half_to_float(uint16_t bits) {
  float sign = (bits & 0x8000) ? -1.0f : 1.0f;
  int exp = (bits >> 10) & 0x1F;
  int mant = bits & 0x3FF;
  if (exp == 0) return sign * std::ldexp(static_cast<float>(mant), -24);
  if (exp == 31) {
    if (mant == 0) return sign * INFINITY;
    // Keep the payload bits in the float's mantissa.
    uint32_t out = (static_cast<uint32_t>(bits & 0x8000) << 16) | 0x7F800000u |
                   (static_cast<uint32_t>(mant) << 13);
    return std::bit_cast<float>(out);
  }
  return sign * std::ldexp(static_cast<float>(mant | 0x400), exp - 25);
}
