#include "pacing.h"

#include <cmath>

std::chrono::nanoseconds frame_duration_for(float frames_per_second) {
  // The division stays in float: 1 / 60.0988f is 16,639,268 ns, whereas double gives 16,639,267.
  const float seconds = 1.0f / frames_per_second;
  return std::chrono::nanoseconds{std::llround(static_cast<double>(seconds) * 1e9)};
}
