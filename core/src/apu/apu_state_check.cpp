// What a loaded APU must hold for the per-cycle step and the sample clock to behave.
#include "apu/apu.h"

namespace {

// A frame yields about 735 samples (882 under PAL); the list is taken once per frame.
constexpr uint64_t kMaxPendingSamples = 4096;

void validate_pulse(StateCheck& check, std::string_view name, const Pulse& p) {
  StateCheck::Scope scope(check, name);
  p.validate(check);
}

}  // namespace

void Apu::validate(StateCheck& check) const {
  validate_pulse(check, "pulse1", pulse1);
  validate_pulse(check, "pulse2", pulse2);
  {
    StateCheck::Scope scope(check, "triangle");
    check.range("duty_idx", triangle.duty_idx, 0, 31);
  }
  {
    StateCheck::Scope scope(check, "dmc");
    check.range("level", dmc.level, 0, 127);
    check.range("bits_remaining", dmc.bits_remaining, 0, 8);
  }
  check.range("frame_write_delay", frame_write_delay, 0, 4);
  // The sequencer starts over only when the counter meets its restart cycle exactly.
  const FrameSteps& steps = kFrameSteps[static_cast<size_t>(timing) & 1];
  check.range("cycles", cycles, 0,
              frame_mode == FrameMode::Step4 ? steps.step4_restart : steps.step5_restart);
  check.max_length("samples", samples.size(), kMaxPendingSamples);
  // A sample period below one cycle (or not a number) would emit a sample on every cycle or
  // never; the counter must lie within one period.
  check.finite_range("cycles_per_sample", cycles_per_sample, 1.0, 1.0e6);
  check.finite_range("sample_cycles", sample_cycles, -1.0, double(cycles_per_sample) + 1.0);
}
