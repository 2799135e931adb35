#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "apu/pulse/divider.h"
#include "cart/cart_header.h"
#include "common/presence.h"

// The DMC's memory reader: where the next sample byte comes from and how many are left.
struct DmcReader {
  uint16_t addr = 0;
  uint16_t remaining = 0;

  template <class V>
  void fields(V& v) {
    v("addr", addr);
    v("remaining", remaining);
  }
  friend bool operator==(const DmcReader&, const DmcReader&) = default;
};

// The delta modulation channel: a 7-bit level moved up or down by 2 for each bit of sample
// bytes read from CPU memory. The byte fetch itself is done by the bus, which stalls the CPU for
// it; this record only says when a fetch is needed and what a fetched byte does.
struct Dmc {
  // CPU cycles between output-unit steps, indexed by $4010 bits 0-3. The divider, clocked every
  // CPU cycle, is loaded with one less.
  static constexpr std::array<uint16_t, 16> kRatesPal = {398, 354, 316, 298, 276, 236, 210, 198,
                                                         176, 148, 132, 118, 98,  78,  66,  50};
  static constexpr std::array<uint16_t, 16> kRatesNtsc = {428, 380, 340, 320, 286, 254, 226, 214,
                                                          190, 160, 142, 128, 106, 84,  72,  54};

  CartTiming timing = CartTiming::NTSC;  // only PAL selects the PAL rates
  bool irq_enabled = false;
  Presence irq_flag;
  bool loop_enabled = false;
  ApuDivider timer;
  std::optional<uint8_t> buffer;  // the fetched byte waiting for the output unit
  uint8_t level = 0;              // 0-127
  uint8_t bits_remaining = 0;
  uint16_t address = 0;  // sample start, $C000 + 64 x $4012
  uint16_t length = 0;   // sample bytes, 16 x $4013 + 1
  uint8_t shift_reg = 0;
  bool silence = true;
  DmcReader reader;

  // addr is $4010-$4013; other addresses are ignored.
  void write_register(uint16_t addr, uint8_t value);
  // $4015 bit 4.
  void set_enabled(bool on);

  bool fetch_needed() const { return !buffer.has_value() && reader.remaining > 0; }
  // Advances the reader past the byte to fetch and returns its address; call it only when
  // fetch_needed(). The reader wraps from $FFFF to $8000, staying in cartridge space.
  uint16_t take_fetch_address() {
    uint16_t a = reader.addr;
    reader.addr = a == 0xFFFF ? 0x8000 : uint16_t(a + 1);
    if (reader.remaining != 0) --reader.remaining;
    return a;
  }
  // Stores the byte the bus read at the address from take_fetch_address.
  void store_fetched(uint8_t byte);

  // Every CPU cycle.
  // Returns true when the output unit was clocked while playing (only then can the level move).
  bool clock_output() {
    if (!timer.clock()) return false;
    const bool playing = !silence;
    if (!silence) {
      if (shift_reg & 1) {
        if (level <= 125) level += 2;
      } else if (level >= 2) {
        level -= 2;
      }
      shift_reg >>= 1;
    }
    // A new output cycle starts as soon as the eighth bit is out: eight clocks per byte. A
    // counter at 0 (power-up) starts one at once.
    if (bits_remaining > 1) {
      --bits_remaining;
      return playing;
    }
    bits_remaining = 8;
    if (buffer) {
      shift_reg = *buffer;
      buffer.reset();
      silence = false;
    } else {
      silence = true;
    }
    return playing;
  }

  uint8_t output() const { return level; }

  // No byte playing, none waiting and none to fetch: a clock then only counts the silent output
  // cycle down, and only a register write can change that.
  bool idle() const { return silence && !buffer.has_value() && reader.remaining == 0; }
  // `calls` output-unit calls at once, none of which may clock a channel that is not idle().
  void advance_timer(uint64_t calls) {
    uint64_t clocks = timer.advance(calls);
    if (clocks == 0) return;
    if (bits_remaining <= 1) {  // this clock starts a new silent output cycle
      bits_remaining = 8;
      --clocks;
    }
    // From here the counter runs 8, 7, ..., 1 and starts over at 8.
    bits_remaining = uint8_t(8 - (8 - bits_remaining + clocks) % 8);
  }

  template <class V>
  void fields(V& v) {
    v("timing", timing);
    v("irq_enabled", irq_enabled);
    v("irq_flag", irq_flag);
    v("loop_enabled", loop_enabled);
    v("timer", timer);
    v("buffer", buffer);
    v("level", level);
    v("bits_remaining", bits_remaining);
    v("address", address);
    v("length", length);
    v("shift_reg", shift_reg);
    v("silence", silence);
    v("reader", reader);
  }
  friend bool operator==(const Dmc&, const Dmc&) = default;
};
