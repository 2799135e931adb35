#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host.h"

// The console's mono samples (floats, full scale +-1) as the front end takes them: 16-bit
// stereo frames, left and right the same.
class Sound {
 public:
  static constexpr double kSampleRate = 44100.0;

  // Converts the samples and hands every frame to the front end, in as many calls as it needs.
  void play(std::span<const float> mono, const Host& host);

 private:
  std::vector<int16_t> stereo_;
};

// A float sample as a 16-bit one, clipped to the 16-bit range.
int16_t to_int16(float sample);
