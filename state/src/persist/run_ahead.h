#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/console.h"
#include "persist/snapshot.h"

// Run-ahead: each frame of the game's own timeline is followed by `frames` more run from a
// snapshot with the same buttons, whose picture and sound are what the player gets; the console
// is then put back to the end of its own frame. A press thus shows `frames` frames sooner, and
// the game's timeline (its state, what a save state holds) is exactly what it is without.
class RunAhead {
 public:
  static constexpr unsigned kMaxFrames = 2;

  // 1 to kMaxFrames frames (a console without run-ahead runs its frames itself).
  explicit RunAhead(unsigned frames)
      : frames_(frames == 0           ? 1
                : frames < kMaxFrames ? frames
                                      : kMaxFrames) {}

  unsigned frames() const { return frames_; }

  // Runs one frame with the buttons already set, then the frames ahead. The jam text of the
  // game's own frame; a jam in a frame ahead (one the game will reach soon) only ends the look
  // ahead there.
  std::optional<std::string> run_frame(Cpu& cpu);

  // What the last run_frame leaves for the player: the picture and the samples of the last
  // frame it ran ahead (as far as it got, when that frame jammed).
  std::span<const uint8_t> picture() const { return picture_; }
  const std::vector<float>& samples() const { return samples_; }

 private:
  unsigned frames_;
  Snapshot snapshot_;
  std::vector<uint8_t> picture_;
  std::vector<float> samples_;
};
