#pragma once
// The IRQ counter of the Konami VRC2 / VRC4, VRC6 and VRC7: an 8-bit up-counter reloaded from a
// latch, clocked either once per CPU cycle or once per scanline. The chip has no view of the PPU;
// it makes scanlines from the CPU clock with a prescaler that spends 341 PPU dots per count at 3
// dots per CPU cycle (counts 114, 114, 113 cycles apart).
//
//   control  .....MEA  A: E after an acknowledge, E: run (reload count and prescaler),
//                      M: 1 cycle mode, 0 scanline mode; clears the request
//   ack      clears the request and copies A into E
//
// The VRC3 keeps its own 16-bit counter in the same fields (mapper/vrc3.h).
#include <cstdint>

#include "common/fields.h"
#include "common/presence.h"
#include "common/state_check.h"

struct KonamiIrq {
  enum class IrqMode : uint8_t { Mode0 = 0, Mode1 = 1 };  // scanline / CPU cycle
  friend constexpr VariantNames<IrqMode, 2> variant_names(IrqMode) { return {"Mode0", "Mode1"}; }

  static constexpr int64_t kDotsPerLine = 341;

  int64_t prescaler = 0;  // PPU dots left in the current scanline (scanline mode)
  uint16_t count = 0;     // 8 bits here; a state can hold more, which overflows at once
  uint16_t latch = 0;     // reload value; 8 bits here, 16 on the VRC3
  bool enabled_after_ack = false;
  bool enabled = false;
  IrqMode mode = IrqMode::Mode0;
  Presence requested;

  void write_control(uint8_t value);
  void acknowledge() {
    requested.clear();
    enabled = enabled_after_ack;
  }
  // One CPU cycle.
  void step() {
    if (!enabled) return;
    if (mode == IrqMode::Mode0) {
      prescaler -= 3;
      if (prescaler > 0) {
        if (count > 0xFF) overflow();
        return;
      }
      prescaler += kDotsPerLine;
    }
    count_up();
  }
  // `cycles` CPU cycles at once, exactly as that many steps.
  void run(uint64_t cycles);
  bool asserted() const { return requested.is_present(); }
  // Cycles the request keeps its state at least (Mapper::cycles_until_irq).
  uint64_t cycles_until_overflow() const;
  void validate(StateCheck& check) const;

  // Where `clocks` clocks leave an up-counter that, clocked at `top` or above, reloads `reload`
  // and overflows, and otherwise counts up by one; and whether it overflowed on the way.
  struct UpCount {
    uint32_t value;
    bool overflowed;
  };
  static UpCount count_up_by(uint32_t value, uint32_t reload, uint32_t top, uint64_t clocks);

  template <class V>
  void fields(V& v) {
    v("prescaler", prescaler);
    v("count", count);
    v("latch", latch);
    v("enabled_after_ack", enabled_after_ack);
    v("enabled", enabled);
    v("mode", mode);
    v("requested", requested);
  }

 private:
  uint64_t run_prescaler(uint64_t cycles);
  void count_up() {
    if (count >= 0xFF) {
      overflow();
    } else {
      ++count;
    }
  }
  void overflow() {
    requested.set();
    count = latch;
  }
};
