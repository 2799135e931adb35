#include "apu/apu.h"

void Apu::write_frame_counter(uint8_t value) {
  frame_tmp = value;
  irq_disabled = (value & 0x40) != 0;
  if (irq_disabled) frame_irq_flag.clear();
  // The new mode lands 3 or 4 cycles later, depending on the cycle's phase; a second write
  // before then restarts the wait. On the console the wait ends on the phase the sequence ran
  // on (`cycles` keeps the parity of the CPU cycle count); the default rule turns it over.
  const bool odd = (cycles & 1) != 0;
  frame_write_delay = odd != fixed_phase_ ? 3 : 4;
}

namespace {

// The first cycle after c on which the sequencer acts in the given mode; all ones when none.
uint64_t next_event(const FrameSteps& s, FrameMode mode, uint64_t c) {
  const uint64_t step4[] = {s.quarter1,      s.half2,         s.quarter3,   s.step4_irq,
                            s.step4_irq + 1, s.step4_irq + 2, s.step4_half, s.step4_restart};
  const uint64_t step5[] = {s.quarter1, s.half2, s.quarter3, s.step5_half, s.step5_restart};
  uint64_t next = ~uint64_t{0};
  auto consider = [&](uint64_t e) {
    if (e > c && e < next) next = e;
  };
  if (mode == FrameMode::Step4) {
    for (uint64_t e : step4) consider(e);
  } else {
    for (uint64_t e : step5) consider(e);
  }
  return next;
}

}  // namespace

void Apu::find_next_frame_event() {
  // No action falls on cycle 0, so the first one after 0 is also the first one from 0.
  next_frame_event_ = next_event(kFrameSteps[static_cast<size_t>(timing) & 1], frame_mode,
                                 cycles == 0 ? 0 : cycles - 1);
}

bool Apu::frame_sequencer_event() {
  const FrameSteps& s = kFrameSteps[static_cast<size_t>(timing) & 1];
  const uint64_t c = cycles;
  next_frame_event_ = next_event(s, frame_mode, c);
  if (c < s.quarter1) return false;
  if (c == s.quarter1 || c == s.quarter3) {
    quarter_frame();
    return true;
  }
  if (c == s.half2) {
    half_frame();
    return true;
  }
  if (c < s.step4_irq) return false;
  if (frame_mode == FrameMode::Step4) {
    // The flag is raised on three consecutive cycles, so an acknowledge between them is undone.
    if (c >= s.step4_irq && c <= s.step4_irq + 2 && !irq_disabled) frame_irq_flag.set();
    // The increment at the end of the tick makes the next sequence start at 1.
    if (c == s.step4_restart) {
      cycles = 0;
      find_next_frame_event();
    }
    if (c == s.step4_half) {
      half_frame();
      return true;
    }
    return false;
  }
  if (c == s.step5_restart) {
    cycles = 0;
    find_next_frame_event();
  }
  if (c == s.step5_half) {
    half_frame();
    return true;
  }
  return false;
}

bool Apu::apply_frame_write() {
  cycles = 0;
  frame_mode = (frame_tmp & 0x80) ? FrameMode::Step5 : FrameMode::Step4;
  find_next_frame_event();
  if (frame_mode == FrameMode::Step5) half_frame();
  return frame_mode == FrameMode::Step5;
}

void Apu::quarter_frame() {
  pulse1.clock_envelope();
  pulse2.clock_envelope();
  triangle.clock_linear();
  noise.clock_envelope();
}

void Apu::half_frame() {
  quarter_frame();
  pulse1.clock_length();
  pulse2.clock_length();
  triangle.clock_length();
  noise.clock_length();
  pulse1.clock_sweep(PulseChannel::One);
  pulse2.clock_sweep(PulseChannel::Two);
}
