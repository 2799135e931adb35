#pragma once
#include <cstdint>

#include "clock.h"
#include "devices.h"

// Stands in for the audio device when none can be opened: it plays nothing, but drains its
// queue at the real output rate while it plays, so the loop's catch-up rule and its pacing
// behave as with a real device.
class SilentAudio final : public AudioOut {
 public:
  explicit SilentAudio(const Clock& clock) : clock_(clock) {}

  bool playing() const override { return playing_; }
  void set_paused(bool paused) override;
  std::uint32_t queued_bytes() const override;
  std::optional<std::string> queue(std::span<const float> samples) override;
  void clear() override;

 private:
  // Takes off what has been "played" since the last look.
  void drain() const;

  const Clock& clock_;
  bool playing_ = false;  // opened paused, like a real device
  mutable double queued_ = 0;
  mutable TimePoint drained_at_{};
};
