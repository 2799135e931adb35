#include "pacing.h"

#include <algorithm>
#include <cmath>

std::chrono::nanoseconds frame_duration_for(float frames_per_second) {
  // The division stays in float: 1 / 60.0988f is 16,639,268 ns, whereas double gives 16,639,267.
  const float seconds = 1.0f / frames_per_second;
  return std::chrono::nanoseconds{std::llround(static_cast<double>(seconds) * 1e9)};
}

TimePoint FramePacer::next_due(TimePoint now, std::chrono::nanoseconds frame) {
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  due_ += frame;
  if (now - due_ > frame) due_ = now;
  return due_;
}

std::chrono::milliseconds idle_wait(TimePoint now, std::optional<TimePoint> next_expiry) {
  constexpr std::chrono::milliseconds kLongest{1000};
  if (!next_expiry) return kLongest;
  // Rounded up, so the wait ends after the message's time rather than just before it.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next_expiry - now);
  return std::clamp(left, std::chrono::milliseconds{1}, kLongest);
}
