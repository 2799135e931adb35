#include "sound.h"

#include <algorithm>
#include <cmath>

int16_t to_int16(float sample) {
  return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

void Sound::play(std::span<const float> mono, const Host& host) {
  stereo_.resize(mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i)
    stereo_[2 * i] = stereo_[2 * i + 1] = to_int16(mono[i]);
  if (host.audio_sample_batch == nullptr) return;
  // The front end may take fewer frames than offered; a call that takes none ends the handing
  // over, so a stalled front end cannot hang the frame.
  std::size_t done = 0;
  while (done < mono.size()) {
    std::size_t taken = host.audio_sample_batch(stereo_.data() + 2 * done, mono.size() - done);
    if (taken == 0) break;
    done += std::min(taken, mono.size() - done);
  }
}
