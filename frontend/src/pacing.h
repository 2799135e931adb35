#pragma once
#include <chrono>
#include <cstdint>

// Target wall-clock time of one loop iteration: 1 / fps in single precision, rounded to the
// nearest nanosecond.
std::chrono::nanoseconds frame_duration_for(float frames_per_second);

// With this many queued bytes or fewer (551 samples, about 12.5 ms) the queue is close to
// running dry and one extra frame is run.
inline constexpr std::uint32_t kCatchUpQueuedBytes = 2204;

inline bool needs_catch_up_frame(std::uint32_t queued_bytes) {
  return queued_bytes <= kCatchUpQueuedBytes;
}

// How long to sleep after an iteration that took `elapsed`; a slow iteration is not made up.
inline std::chrono::nanoseconds rest_of_frame(std::chrono::nanoseconds frame_duration,
                                              std::chrono::nanoseconds elapsed) {
  return frame_duration > elapsed ? frame_duration - elapsed : std::chrono::nanoseconds{0};
}
