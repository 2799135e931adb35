#include "mapper/konami_irq.h"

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
