/*
 * Models a device queue as a byte count that shrinks with clock time while unpaused. The public
 * methods here first settle the elapsed time through drain(), so a pause, added samples or a clear
 * never affect time already past.
 */
#include "silent_audio.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr double kBytesPerSecond = double(kAudioRate) * sizeof(float);

}  // namespace

void SilentAudio::drain() const {
  const TimePoint now = clock_.now();
  if (playing_) {
    const std::chrono::duration<double> played = now - drained_at_;
    queued_ = std::max(0.0, queued_ - played.count() * kBytesPerSecond);
  }
  drained_at_ = now;
}

void SilentAudio::set_paused(bool paused) {
  drain();
  playing_ = !paused;
}

std::uint32_t SilentAudio::queued_bytes() const {
  drain();
  return static_cast<std::uint32_t>(queued_);
}

std::optional<std::string> SilentAudio::queue(std::span<const float> samples) {
  drain();
  queued_ += static_cast<double>(samples.size_bytes());
  return std::nullopt;
}

void SilentAudio::clear() {
  drain();
  queued_ = 0;
}
