#pragma once
#include <cstdint>

#include "common/fields.h"

// The clock ratio between CPU and PPU: 3 dots per CPU cycle, or 16 dots per 5 CPU cycles.
// The first variant is saved as "NSTC" (sic): stored files rely on that spelling.
enum class Timing : uint8_t { NSTC = 0, PAL = 1 };

constexpr VariantNames<Timing, 2> variant_names(Timing) {
  return {"NSTC", "PAL"};
}
