#pragma once
#include <cstdint>

// Recognises a loop the CPU runs without effect: one that comes back to the same address with
// the same registers while the bus saw no write that changed anything, no read outside plain
// memory, no DMA and no component coming due. Such an iteration repeats exactly until something
// comes due, so the CPU may let the bus count those ticks at once (wait loops: JMP to itself, a
// load and a branch on a flag the NMI handler sets; an IRQ held while its handler is a bare RTI).
class IdleLoopWatch {
 public:
  struct Snapshot {
    uint16_t pc = 0;
    uint8_t a = 0, x = 0, y = 0, p = 0, sp = 0;
    uint64_t bus_activity = 0;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };

  void forget() { armed_ = false; }
  // Whether the CPU is back where it was at the last loop-back, with nothing changed since.
  bool repeats(const Snapshot& now) const { return armed_ && now == last_; }
  uint64_t last_tick() const { return tick_; }
  void remember(const Snapshot& now, uint64_t tick) {
    last_ = now;
    tick_ = tick;
    armed_ = true;
  }

 private:
  Snapshot last_;
  uint64_t tick_ = 0;
  bool armed_ = false;
};
