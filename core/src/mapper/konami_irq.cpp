#include "mapper/konami_irq.h"

#include <algorithm>

#include "mapper/mapper.h"

void KonamiIrq::write_control(uint8_t value) {
  enabled_after_ack = value & 0x01;
  enabled = value & 0x02;
  mode = (value & 0x04) ? IrqMode::Mode1 : IrqMode::Mode0;
  requested.clear();
  if (enabled) {
    count = latch;
    prescaler = kDotsPerLine;
  }
}

// The prescaler only ever holds 0 (never started) or a value left by a step or a control write,
// 1 to 341; far outside that its arithmetic could overflow.
void KonamiIrq::validate(StateCheck& check) const {
  if (prescaler < 0 || prescaler > kDotsPerLine) check.fail("prescaler", "outside 0 to 341");
}

KonamiIrq::UpCount KonamiIrq::count_up_by(uint32_t value, uint32_t reload, uint32_t top,
                                          uint64_t clocks) {
  // Clocks until the first overflow, then the length of each round from the reload value.
  const uint64_t first = uint64_t(top - std::min(value, top)) + 1;
  if (clocks < first) return {uint32_t(value + clocks), false};
  const uint64_t round = uint64_t(top - std::min(reload, top)) + 1;
  return {uint32_t(reload + (clocks - first) % round), true};
}

// Advances the prescaler by `cycles` steps and returns the scanline counts among them. From a
// start of 0 to 341 every step leaves it at 1 to 341, 3 dots lower modulo 341, with 341 added on
// each count: the counts are the fewest 341s that lift start - 3 x cycles to 1 or more.
uint64_t KonamiIrq::run_prescaler(uint64_t cycles) {
  if (cycles == 0) return 0;
  // Each 341 steps are 3 x 341 dots and three counts; only the rest needs working out.
  const int64_t left = prescaler - 3 * int64_t(cycles % kDotsPerLine);
  const int64_t lines = left > 0 ? 0 : (kDotsPerLine - left) / kDotsPerLine;
  prescaler = left + lines * kDotsPerLine;
  return 3 * (cycles / kDotsPerLine) + uint64_t(lines);
}

uint64_t KonamiIrq::cycles_until_overflow() const {
  if (!enabled || requested.is_present()) return Mapper::kIrqSteady;
  if (count > 0xFF) return 0;
  const uint64_t counts_left = 0xFFu - count;  // counts before the one that overflows
  if (mode == IrqMode::Mode1) return counts_left;
  // The first count comes on the step that takes the prescaler to 0 or below; after it the
  // prescaler restarts at 339 to 341 dots, so every further count is at least 113 steps later.
  const uint64_t first = prescaler > 0 ? uint64_t((prescaler + 2) / 3) : 1;
  return first + counts_left * 113 - 1;
}

void KonamiIrq::run(uint64_t cycles) {
  if (!enabled || cycles == 0) return;
  if (cycles == 1 || count > 0xFF) {
    // One cycle is a plain step (boards run in step hand them over one at a time). A count past
    // 8 bits (a loaded state, or a wide latch reloaded) overflows on any step.
    step();
    if (--cycles == 0) return;
  }
  const uint64_t counts = mode == IrqMode::Mode1 ? cycles : run_prescaler(cycles);
  const UpCount next = count_up_by(count, latch, 0xFF, counts);
  count = uint16_t(next.value);
  if (next.overflowed) requested.set();
}
