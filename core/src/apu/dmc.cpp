/*
 * Keeps the start and length written to $4012 and $4013 aside until set_enabled() or a looping
 * store_fetched() copies them into the reader, so such writes leave a sample under way alone.
 */
#include "apu/dmc.h"

void Dmc::write_register(uint16_t addr, uint8_t value) {
  switch (addr) {
    case 0x4010: {
      irq_enabled = (value & 0x80) != 0;
      loop_enabled = (value & 0x40) != 0;
      const auto& rates = timing == CartTiming::PAL ? kRatesPal : kRatesNtsc;
      timer.period = uint16_t(rates[value & 0x0F] - 1);
      if (!irq_enabled) irq_flag.clear();
      break;
    }
    case 0x4011: level = value & 0x7F; break;  // a direct load: raw PCM lands as written
    case 0x4012: address = uint16_t(0xC000 + value * 64); break;
    case 0x4013: length = uint16_t(value * 16 + 1); break;
    default: break;
  }
}

// Enabling while bytes remain changes nothing; only an exhausted reader restarts.
void Dmc::set_enabled(bool on) {
  if (!on) {
    // A byte already in the buffer still plays.
    reader.remaining = 0;
  } else if (reader.remaining == 0) {
    reader.addr = address;
    reader.remaining = length;
  }
}

void Dmc::store_fetched(uint8_t byte) {
  buffer = byte;
  bits_remaining = 8;
  // take_fetch_address() has already counted this byte, so 0 means it was the last; looping takes
  // precedence over the interrupt.
  if (reader.remaining != 0) return;
  if (loop_enabled) {
    reader.addr = address;
    reader.remaining = length;
  } else if (irq_enabled) {
    irq_flag.set();
  }
}
