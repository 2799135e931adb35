#pragma once
// Which of the per-cycle and per-dot calls a board has behaviour in, worked out from the
// Mapper operations its type overrides. The bus, the PPU and the APU read it once when they are
// linked to a cartridge and leave out the calls whose answer is the default: the bus and the
// PPU then resolve addresses through the windows themselves.
#include <array>
#include <cstdint>
#include <type_traits>

#include "mapper/mapper.h"

// The CPU side: map_cpu_addr, notify_cpu_cycle (or its count form), notify_sram_write,
// notify_prg_read, latch_prg_read, poll_irq, take_nmi and cpu_read; whether the board answers at
// $4018-$401F, where the console's own chip has only its disabled test registers (a board claims
// that with `kDecodesApuTestRange`); and whether calls into it reach an expansion sound that the
// APU runs (get_sample). A board whose map_cpu_addr answers $8000-$FFFF as the default does
// (PRG-ROM through the cartridge's window) says so with `kPrgRomThroughWindow`: it keeps the call
// for $4020-$7FFF only (maps_low_cpu_addr), and its PRG-ROM reads come from the inline pages.
struct CpuHooks {
  bool maps_cpu_addr = true;  // for every address, $8000-$FFFF included
  bool cpu_cycle = true;
  bool sram_write = true;
  bool prg_read = true;
  bool prg_latch = true;
  bool polls_irq = true;
  bool raises_nmi = true;
  bool cpu_read = true;  // answers reads of addresses it maps to nothing (else open bus)
  bool apu_test_range = false;
  bool sound = true;
  bool plain_prg_pages = false;    // prg_reads_plain
  bool maps_low_cpu_addr = false;  // $4020-$7FFF only
  bool predicts_irq = false;       // cycles_until_irq
  friend bool operator==(const CpuHooks&, const CpuHooks&) = default;
};

// The pattern rows (8 bytes at an address below $2000 that is a multiple of 8) whose fetches move
// a board's latches: one bit per row.
struct FetchWatch {
  static constexpr unsigned kRows = 0x2000 / 8;
  std::array<uint64_t, kRows / 64> rows{};
  bool any = false;

  constexpr void add(uint16_t addr) {
    if (addr >= 0x2000) return;
    rows[addr >> 9] |= uint64_t{1} << ((addr >> 3) & 63);
    any = true;
  }
  [[gnu::always_inline]] constexpr bool contains(uint16_t addr) const {
    return addr < 0x2000 && ((rows[addr >> 9] >> ((addr >> 3) & 63)) & 1) != 0;
  }
  friend bool operator==(const FetchWatch&, const FetchWatch&) = default;
};

// The PPU side: map_ppu_addr (also for boards whose latches move on fetches), notify_ppu_state,
// notify_new_scanline and clock_scanline; whether the board gives its fetch pages (fetch_page)
// and says when its notifications may move its IRQ line (ppu_note_events).
//
// A board whose map_ppu_addr answers only from registers that CPU-side calls set, and maps each
// 1 KB page of $0000-$2FFF in one piece (a run of CHR or of nametable RAM, or the board's own
// memory or a fixed value throughout), says so with `kPpuMapFollowsCpuWrites`. The bus brings the
// PPU up to date before every such call and the PPU then looks at the pages again, so its fetches
// may read pages built from the mapping, and its mapping calls have no order with its cycle count
// to keep (mapping_follows_cpu_writes). A board whose latches move on the fetches of a few pattern
// rows names them in `kWatchedPatternRows` (each row's first address); the mapping must be of the
// kind above at every other address: those fetches read the pages, the watched ones take the
// board's call and the pages are looked at again after it.
struct PpuHooks {
  bool maps_ppu_addr = true;
  bool ppu_state = true;
  bool new_scanline = true;
  bool scanline_clock = true;
  bool fetch_pages = false;
  bool note_events = false;
  bool mapping_follows_cpu_writes = false;
  FetchWatch fetch_watch;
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
constexpr bool prg_rom_through_window() {
  if constexpr (requires { B::kPrgRomThroughWindow; }) {
    return B::kPrgRomThroughWindow;
  } else {
    return false;
  }
}

template <class B>
constexpr bool ppu_map_follows_cpu_writes() {
  if constexpr (requires { B::kPpuMapFollowsCpuWrites; }) {
    return B::kPpuMapFollowsCpuWrites;
  } else {
    return false;
  }
}

template <class B>
constexpr FetchWatch fetch_watch_of() {
  FetchWatch watch;
  if constexpr (requires { B::kWatchedPatternRows; }) {
    for (const uint16_t row : B::kWatchedPatternRows) watch.add(row);
  }
  return watch;
}

// The pages are built from the mapping of each 1 KB page's first and last address, which must
// not move a latch.
constexpr bool watches_a_page_end(const FetchWatch& watch) {
  for (uint16_t page = 0; page < 0x2000; page += 0x400)
    if (watch.contains(page) || watch.contains(uint16_t(page + 0x3FF))) return true;
  return false;
}

template <class B>
constexpr BoardHooks hooks_of() {
  using M = Mapper;
  const bool maps_cpu = overrides(&B::map_cpu_addr, &M::map_cpu_addr);
  const bool latches_prg = overrides(&B::latch_prg_read, &M::latch_prg_read);
  // The inline PRG pages would pass a board that watches the reads.
  static_assert(!prg_rom_through_window<B>() ||
                !overrides(&B::notify_prg_read, &M::notify_prg_read));
  constexpr FetchWatch watch = fetch_watch_of<B>();
  static_assert(!watches_a_page_end(watch));
  static_assert(!watch.any || ppu_map_follows_cpu_writes<B>());
  // The fetch pages come from one place: the board's named pages or its mapping.
  static_assert(!ppu_map_follows_cpu_writes<B>() || !overrides(&B::fetch_page, &M::fetch_page));
  return {
      .cpu = {.maps_cpu_addr = latches_prg || (maps_cpu && !prg_rom_through_window<B>()),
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
              .plain_prg_pages = overrides(&B::prg_reads_plain, &M::prg_reads_plain),
              .maps_low_cpu_addr = maps_cpu && prg_rom_through_window<B>(),
              .predicts_irq = overrides(&B::cycles_until_irq, &M::cycles_until_irq)},
      .ppu = {.maps_ppu_addr = overrides(&B::map_ppu_addr, &M::map_ppu_addr),
              .ppu_state = overrides(&B::notify_ppu_state, &M::notify_ppu_state),
              .new_scanline = overrides(&B::notify_new_scanline, &M::notify_new_scanline),
              .scanline_clock = overrides(&B::clock_scanline, &M::clock_scanline),
              .fetch_pages = overrides(&B::fetch_page, &M::fetch_page),
              .note_events = overrides(&B::ppu_note_events, &M::ppu_note_events),
              .mapping_follows_cpu_writes = ppu_map_follows_cpu_writes<B>(),
              .fetch_watch = watch},
      .audio = overrides(&B::get_sample, &M::get_sample),
  };
}

// Whether the board counts CPU cycles and also watches the PPU (its fetch phases, its new
// lines, or fetches that move its latches): the order of its calls within a tick is then what
// its result depends on, and the bus runs it in step. A mapping that follows only CPU writes is
// looked at after each of them, whenever the PPU fetches: it has no order with the cycle count
// to keep. Nor has a scanline clock: every one is a tick on which the bus stops, and there it
// counts the board's earlier cycles before the PPU's dots (counts_cycles_beside_line_clock).
constexpr bool counts_cycles_while_watching_ppu(const BoardHooks& hooks) {
  const PpuHooks& ppu = hooks.ppu;
  const bool fetches_seen =
      ppu.maps_ppu_addr && (!ppu.mapping_follows_cpu_writes || ppu.fetch_watch.any);
  return hooks.cpu.cpu_cycle && (ppu.ppu_state || ppu.new_scanline || fetches_seen);
}

// A board out of step that counts CPU cycles and takes the PPU's scanline clocks.
constexpr bool counts_cycles_beside_line_clock(const BoardHooks& hooks) {
  return hooks.cpu.cpu_cycle && hooks.ppu.scanline_clock &&
         !counts_cycles_while_watching_ppu(hooks);
}

// The hooks of the board's type when it is one of the board table, else every call.
BoardHooks board_hooks(const Mapper& board);
