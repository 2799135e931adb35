/*
 * Decodes register writes into the triangle's counters and timer period, leaving the wave position
 * alone.
 */
#include "apu/triangle/triangle.h"

void Triangle::write_register(uint16_t addr, uint8_t value) {
  switch (addr) {
    case 0x4008:
      length.halted = (value & 0x80) != 0;
      linear_period = value & 0x7F;
      break;
    case 0x400A: timer.period = uint16_t((timer.period & 0xFF00) | value); break;
    case 0x400B:
      length.load(value);
      timer.period = uint16_t((timer.period & 0x00FF) | ((value & 7) << 8));
      // The count itself waits for the next clock_linear.
      linear_reload = true;
      break;
    default: break;
  }
}
