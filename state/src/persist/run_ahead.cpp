#include "persist/run_ahead.h"

std::optional<std::string> RunAhead::run_frame(Cpu& cpu) {
  if (auto jam = cpu.run_until_frame()) return jam;
  samples_ = cpu.take_samples();
  if (auto failure = snapshot_.take(cpu)) return failure;
  for (unsigned ahead = 0; ahead < frames_; ++ahead) {
    if (cpu.run_until_frame()) break;
    samples_ = cpu.take_samples();
  }
  const auto frame = cpu.frame_bytes();
  picture_.assign(frame.begin(), frame.end());
  // A snapshot this build just wrote always reads back; a failure would be a fault of ours.
  return snapshot_.restore(cpu);
}
