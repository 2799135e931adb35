#pragma once
#include <array>
#include <cstdint>

#include "cart/timing.h"
#include "common/fields.h"

enum class FrameMode : uint8_t { Step4 = 0, Step5 = 1 };

constexpr VariantNames<FrameMode, 2> variant_names(FrameMode) {
  return {"Step4", "Step5"};
}

// The APU cycle numbers on which the frame sequencer acts, for one clock ratio.
struct FrameSteps {
  uint32_t quarter1;    // quarter-frame clock
  uint32_t half2;       // quarter- and half-frame clock
  uint32_t quarter3;    // quarter-frame clock
  uint32_t step4_irq;   // 4-step mode: the interrupt flag is raised on this cycle and the next two
  uint32_t step4_half;  // 4-step mode: last quarter- and half-frame clock
  uint32_t step4_restart;  // 4-step mode: the sequence starts over
  uint32_t step5_half;     // 5-step mode: last quarter- and half-frame clock
  uint32_t step5_restart;  // 5-step mode: the sequence starts over
};

// Indexed by Timing.
inline constexpr std::array<FrameSteps, 2> kFrameSteps = {{
    {7457, 14913, 22371, 29828, 29829, 29830, 37281, 37282},  // Ntsc
    {8313, 16627, 24939, 33252, 33252, 33254, 41565, 41566},  // PAL
}};
