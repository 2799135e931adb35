#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "clock.h"

// Target wall-clock time of one loop iteration: 1 / fps in single precision, rounded to the
// nearest nanosecond.
std::chrono::nanoseconds frame_duration_for(float frames_per_second);

// With this many queued bytes or fewer (551 samples, about 12.5 ms) the queue is close to
// running dry and one extra frame is run.
inline constexpr std::uint32_t kCatchUpQueuedBytes = 2204;

inline bool needs_catch_up_frame(std::uint32_t queued_bytes) {
  return queued_bytes <= kCatchUpQueuedBytes;
}

// Paces the loop against a running deadline: each iteration is due one frame after the one
// before, so a sleep that overshoots is made up by a shorter one next time and the frame rate
// holds over minutes. When the loop has fallen more than a frame behind (a pause, a slow file
// operation, a drop) the deadline starts over from now instead of racing to catch up.
class FramePacer {
 public:
  // When the next iteration is due, given that the current one ended at `now`.
  TimePoint next_due(TimePoint now, std::chrono::nanoseconds frame);

 private:
  TimePoint due_{};
  bool started_ = false;
};

// Under fast-forward the game runs unpaced, but the picture is drawn at most 60 times a second.
inline constexpr std::chrono::nanoseconds kFastForwardDrawInterval{1'000'000'000 / 60};

// With nothing running the loop waits in the event queue: until the next message is due to go,
// and at most a second, so timed work (the battery file's look) still comes round. Never 0,
// which would turn the wait into a busy poll.
std::chrono::milliseconds idle_wait(TimePoint now, std::optional<TimePoint> next_expiry);
