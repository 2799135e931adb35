#pragma once
// A flat 64 KB bus for CPU tests: no devices, every access recorded with the machine tick it
// happened on, and the interrupt and DMA inputs set directly by the test. Under the hardware
// rules the NMI is raised on a chosen tick (`nmi_at_tick`), on that tick's first dot.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/accuracy.h"
#include "common/presence.h"
#include "cpu/cpu.h"

struct BusAccess {
  enum class Kind : uint8_t { Read, Write };
  Kind kind;
  uint16_t addr;
  uint8_t value;
  uint64_t tick;  // ticks completed before the access
  friend bool operator==(const BusAccess&, const BusAccess&) = default;
};

struct FlatBus {
  std::array<uint8_t, 0x10000> mem{};
  std::vector<BusAccess> log;
  bool logging = true;
  uint64_t ticks = 0;
  bool irq = false;
  int irq_polls = 0;
  Presence nmi_tmp;
  Presence nmi_requested;
  int dma_steps_pending = 0;  // each one takes a step and two ticks, as a sprite-DMA byte does
  Accuracy mode = Accuracy::Default;
  static constexpr uint64_t kNever = ~uint64_t{0};
  uint64_t nmi_at_tick = kNever;  // raises nmi_tmp when `ticks` reaches it
  int nmi_takes = 0;              // NMIs handed to the CPU under the hardware rules

  Accuracy accuracy() const { return mode; }
  template <Accuracy = Accuracy::Default>
  uint8_t read(uint16_t addr) {
    uint8_t v = mem[addr];
    if (logging) log.push_back({BusAccess::Kind::Read, addr, v, ticks});
    return v;
  }
  void read_discarded(uint16_t addr) { (void)read(addr); }
  template <Accuracy = Accuracy::Default>
  void write(uint16_t addr, uint8_t value) {
    mem[addr] = value;
    if (logging) log.push_back({BusAccess::Kind::Write, addr, value, ticks});
  }
  void tick() {
    if (++ticks == nmi_at_tick) nmi_tmp.set();
    if (ticks == irq_at_tick) irq = true;
  }
  bool dma_step() {
    if (dma_steps_pending == 0) return false;
    --dma_steps_pending;
    tick();
    tick();
    return true;
  }
  bool take_nmi() {
    bool was = nmi_requested.take();
    if (nmi_tmp.take()) nmi_requested.set();
    return was;
  }
  // Seen once 4 dots have passed since the raise: at 3 dots per tick, raised on the first dot of
  // a tick, that is from the end of the tick after it.
  bool take_seen_nmi() {
    if (!nmi_tmp.is_present() || 3 * (ticks - nmi_at_tick) + 2 < 4) return false;
    nmi_tmp.clear();
    ++nmi_takes;
    return true;
  }
  bool irq_level() {
    ++irq_polls;
    return irq;
  }
  uint64_t irq_at_tick = kNever;  // hardware rules: raises `irq` when `ticks` reaches it
  bool irq_line_seen() { return irq_level() && irq_at_tick != ticks; }
};

extern template class BasicCpu<FlatBus>;
using TestCpu = BasicCpu<FlatBus>;

inline BusAccess rd(uint16_t addr, uint8_t value, uint64_t tick) {
  return {BusAccess::Kind::Read, addr, value, tick};
}
inline BusAccess wr(uint16_t addr, uint8_t value, uint64_t tick) {
  return {BusAccess::Kind::Write, addr, value, tick};
}

// A powered-up CPU whose reset vector points at `origin`, where `code` is placed. The log and
// counters start empty after power-up.
inline std::unique_ptr<TestCpu> cpu_with_program(uint16_t origin,
                                                 std::initializer_list<uint8_t> code) {
  auto cpu = std::make_unique<TestCpu>();
  auto& mem = cpu->bus.mem;
  mem[0xFFFC] = static_cast<uint8_t>(origin);
  mem[0xFFFD] = static_cast<uint8_t>(origin >> 8);
  uint16_t at = origin;
  for (uint8_t b : code) mem[at++] = b;
  cpu->power_up(true);
  cpu->cycles = 0;
  cpu->bus.ticks = 0;
  cpu->bus.log.clear();
  return cpu;
}

// Runs one step and reports the cycles it spent.
inline uint64_t cycles_of_step(TestCpu& cpu) {
  uint64_t before = cpu.cycles;
  cpu.step();
  return cpu.cycles - before;
}
