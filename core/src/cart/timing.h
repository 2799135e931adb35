#pragma once
#include <cstdint>

#include "cart/cart_header.h"
#include "common/fields.h"

// The clock ratio between CPU and PPU: 3 dots per CPU cycle, or 16 dots per 5 CPU cycles.
// Ntsc is saved as "NSTC" (sic): stored files rely on that spelling.
enum class Timing : uint8_t { Ntsc = 0, PAL = 1 };

constexpr VariantNames<Timing, 2> variant_names(Timing) {
  return {"NSTC", "PAL"};
}

// Only a PAL header gets the PAL ratio; Dendy consoles run the PPU at the NTSC ratio.
constexpr Timing timing_for(CartTiming t) {
  return t == CartTiming::PAL ? Timing::PAL : Timing::Ntsc;
}
