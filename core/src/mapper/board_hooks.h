#pragma once
// Which of the per-cycle and per-dot calls a board has behaviour in, worked out from the
// Mapper operations its type overrides. The bus, the PPU and the APU read it once when they are
// linked to a cartridge and leave out the calls whose answer is the default: the bus and the
// PPU then resolve addresses through the windows themselves.
#include <type_traits>

#include "mapper/mapper.h"

// The CPU side: map_cpu_addr, notify_cpu_cycle (or its count form), notify_sram_write,
// notify_prg_read, latch_prg_read, poll_irq, take_nmi and cpu_read; whether the board answers at
// $4018-$401F, where the console's own chip has only its disabled test registers (a board claims
// that with `kDecodesApuTestRange`); and whether calls into it reach an expansion sound that the
// APU runs (get_sample).
struct CpuHooks {
  bool maps_cpu_addr = true;
  bool cpu_cycle = true;
  bool sram_write = true;
  bool prg_read = true;
  bool prg_latch = true;
  bool polls_irq = true;
  bool raises_nmi = true;
  bool cpu_read = true;  // answers reads of addresses it maps to nothing (else open bus)
  bool apu_test_range = false;
  bool sound = true;
  bool plain_prg_pages = false;  // prg_reads_plain
  friend bool operator==(const CpuHooks&, const CpuHooks&) = default;
};

// The PPU side: map_ppu_addr (also for boards whose latches move on fetches), notify_ppu_state,
// notify_new_scanline and clock_scanline; whether the board gives its fetch pages (fetch_page)
// and says when its notifications may move its IRQ line (ppu_note_events).
struct PpuHooks {
  bool maps_ppu_addr = true;
  bool ppu_state = true;
  bool new_scanline = true;
  bool scanline_clock = true;
  bool fetch_pages = false;
  bool note_events = false;
  friend bool operator==(const PpuHooks&, const PpuHooks&) = default;
};

// The default claims every call, which is always correct, only slower.
struct BoardHooks {
  CpuHooks cpu;
  PpuHooks ppu;
  bool audio = true;  // get_sample
  friend bool operator==(const BoardHooks&, const BoardHooks&) = default;
};

// A member-function pointer keeps the class that declares the function: `&B::f` has the type of
// `&Mapper::f` exactly when B keeps Mapper's version.
template <class Own, class Base>
constexpr bool overrides(Own, Base) {
  return !std::is_same_v<Own, Base>;
}

template <class B>
constexpr bool decodes_apu_test_range() {
  if constexpr (requires { B::kDecodesApuTestRange; }) {
    return B::kDecodesApuTestRange;
  } else {
    return false;
  }
}

template <class B>
constexpr BoardHooks hooks_of() {
  using M = Mapper;
  return {
      .cpu = {.maps_cpu_addr = overrides(&B::map_cpu_addr, &M::map_cpu_addr) ||
                               overrides(&B::latch_prg_read, &M::latch_prg_read),
              .cpu_cycle = overrides(&B::notify_cpu_cycle, &M::notify_cpu_cycle) ||
                           overrides(&B::notify_cpu_cycles, &M::notify_cpu_cycles),
              .sram_write = overrides(&B::notify_sram_write, &M::notify_sram_write),
              .prg_read = overrides(&B::notify_prg_read, &M::notify_prg_read),
              .prg_latch = overrides(&B::latch_prg_read, &M::latch_prg_read),
              .polls_irq = overrides(&B::poll_irq, &M::poll_irq),
              .raises_nmi = overrides(&B::take_nmi, &M::take_nmi),
              .cpu_read = overrides(&B::cpu_read, &M::cpu_read),
              .apu_test_range = decodes_apu_test_range<B>(),
              .sound = overrides(&B::get_sample, &M::get_sample),
              .plain_prg_pages = overrides(&B::prg_reads_plain, &M::prg_reads_plain)},
      .ppu = {.maps_ppu_addr = overrides(&B::map_ppu_addr, &M::map_ppu_addr),
              .ppu_state = overrides(&B::notify_ppu_state, &M::notify_ppu_state),
              .new_scanline = overrides(&B::notify_new_scanline, &M::notify_new_scanline),
              .scanline_clock = overrides(&B::clock_scanline, &M::clock_scanline),
              .fetch_pages = overrides(&B::fetch_page, &M::fetch_page),
              .note_events = overrides(&B::ppu_note_events, &M::ppu_note_events)},
      .audio = overrides(&B::get_sample, &M::get_sample),
  };
}

// The hooks of the board's type when it is one of the board table, else every call.
BoardHooks board_hooks(const Mapper& board);
