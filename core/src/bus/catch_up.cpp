// When the bus brings the PPU, the APU and the board's cycle counter up to the current tick.
// Around an access it is the table of bus/sync_rules.h (the PPU, the APU, the board by address
// range, the DMA steps and the IRQ line); besides the accesses:
//
//   due ticks       whoever is due: the tick of the next vertical blank, of the next board
//                   notification that can raise an interrupt, of the next frame-sequencer or DMC
//                   output step
//   from outside    everything (catch_up): state saves, resets, frame ends
//
// Plain PRG-ROM and work-RAM accesses catch up nothing. A board's expansion sound is run by the
// APU, so it comes along with the APU. A board that counts CPU cycles as well as watching the
// PPU (its lines, its fetch phases, or fetches that move its latches) is run in step on every
// tick instead: the order of its calls within a tick is what its result depends on.
#include <algorithm>

#include "bus/bus.h"

namespace {

// PPU dots in `ticks` ticks at the PAL ratio, with `phase` ticks already counted towards the
// fourth dot of every fifth tick.
uint64_t pal_dots(uint64_t ticks, uint8_t phase) {
  return 3 * ticks + (phase + ticks) / 5;
}

}  // namespace

void Bus::choose_lock_step() {
  const BoardHooks hooks = board_hooks(*checked_cart().mapper);
  clock_.lock_step = clock_.lock_step_forced || counts_cycles_while_watching_ppu(hooks);
  clock_.board_before_ppu = counts_cycles_beside_line_clock(hooks);
  const bool watches_ppu = hooks.ppu.ppu_state || hooks.ppu.new_scanline ||
                           hooks.ppu.scanline_clock || hooks.ppu.maps_ppu_addr;
  ppu_sees_only_windows_ = !watches_ppu && !hooks.ppu.fetch_pages;
  // Forced in step, the PPU also takes every dot through its per-dot model (the reference).
  ppu.set_per_dot(clock_.lock_step_forced);
  schedule();
}

void Bus::set_lock_step(bool on) {
  catch_up();
  clock_.lock_step_forced = on;
  choose_lock_step();
}

uint64_t Bus::ppu_dots_behind() const {
  const uint64_t ticks = clock_.now - clock_.ppu;
  return timing == Timing::Ntsc ? 3 * ticks : pal_dots(ticks, ppu_pal_cycles);
}

void Bus::sync_ppu() {
  const uint64_t ticks = clock_.now - clock_.ppu;
  if (ticks == 0) return;
  const uint64_t dots = ppu_dots_behind();
  clock_.ppu = clock_.now;
  if (timing != Timing::Ntsc) ppu_pal_cycles = uint8_t((ppu_pal_cycles + ticks) % 5);
  ppu.run_dots(dots);
}

void Bus::sync_apu() {
  const uint64_t ticks = clock_.now - clock_.apu;
  if (ticks == 0) return;
  clock_.apu = clock_.now;
  const bool irq_was_up = apu.irq_level();
  apu.run(ticks);
  if (accuracy_ == Accuracy::Hardware && !irq_was_up && apu.irq_level())
    apu_irq_rise_tick_ = clock_.now;
}

void Bus::sync_board() {
  sync_board_until(clock_.now);
}

void Bus::sync_board_until(uint64_t tick) {
  if (tick <= clock_.board) return;
  const uint64_t ticks = tick - clock_.board;
  clock_.board = tick;
  if (cpu_hooks_.cpu_cycle) checked_cart().mapper->notify_cpu_cycles(ticks);
}

void Bus::sync_before(const bus_sync::Rule& rule) {
  switch (rule.before) {
    case bus_sync::Sync::Nothing: break;
    case bus_sync::Sync::Ppu:
    case bus_sync::Sync::PpuUnlessStatusRunsAhead: sync_ppu(); break;
    case bus_sync::Sync::Apu: sync_apu(); break;
    case bus_sync::Sync::BoardCall: sync_for_board_access(); break;
    case bus_sync::Sync::BoardCycles: sync_board(); break;
    case bus_sync::Sync::BoardSound:
      sync_apu();
      sync_board();
      break;
    case bus_sync::Sync::PpuForLightGun:
      if (devices.zapper) sync_ppu();
      break;
  }
}

bool Bus::board_takes_nmi() {
  sync_before(bus_sync::kNmiLine);
  return checked_cart().mapper->take_nmi();
}

void Bus::sync_for_board_access() {
  sync_ppu();
  sync_board_side();
  ppu.board_windows_may_change();
}

void Bus::sync_board_side() {
  if (cpu_hooks_.sound) sync_apu();
  sync_board();
  clock_.board_irq_due = 0;  // the call may start or stop the counter
}

void Bus::sync_board_for_irq_line() {
  sync_before(bus_sync::kIrqLine);
  if (!cpu_hooks_.predicts_irq) return;
  const uint64_t steady = checked_cart().mapper->cycles_until_irq();
  const uint64_t left = Mapper::kIrqSteady - clock_.board;
  clock_.board_irq_due = steady < left ? clock_.board + steady + 1 : Mapper::kIrqSteady;
}

void Bus::catch_up() {
  ++activity_;
  // Only the next opcode fetch could come between here and the clock edge it waits for.
  if (joypad.strobe_waiting) [[unlikely]]
    pass_on_waiting_strobe();
  sync_ppu();
  sync_apu();
  sync_board();
  schedule();
}

void Bus::sync_due() {
  ++activity_;
  if (clock_.lock_step) {
    // The order of one tick: the PPU's dots, the APU's cycle, the board's cycle.
    sync_ppu();
    sync_apu();
    sync_board();
    clock_.next_sync = clock_.now + 1;
    return;
  }
  // A board whose scanline counter also counts CPU cycles: in a tick the PPU's dots come before
  // the board's cycle, so a line clock due on this tick finds the earlier cycles counted and
  // this one not yet. (Every line clock is a due tick: no other catch-up runs the PPU over one.)
  if (clock_.board_before_ppu) sync_board_until(clock_.now - 1);
  // The APU comes along only when its own event is due: nothing the PPU or the board does
  // reaches it, and every catch-up of the APU costs the set-up of a stretch.
  sync_ppu();
  if (clock_.apu + apu.cycles_until_event() <= clock_.now) sync_apu();
  sync_board();
  schedule();
}

uint64_t Bus::quiet_ticks() const {
  if (clock_.lock_step || (cpu_hooks_.cpu_cycle && cpu_hooks_.raises_nmi)) return 0;
  if (ppu.nmi_tmp.is_present() || ppu.nmi_requested.is_present() || dma_pending()) return 0;
  uint64_t room = clock_.next_sync > clock_.now + 1 ? clock_.next_sync - clock_.now - 1 : 0;
  if (cpu_hooks_.cpu_cycle && cpu_hooks_.polls_irq) {
    // A board counting towards its IRQ: no further than the counter keeps the line as it is,
    // counted from the cycle the board has been brought to.
    const uint64_t steady = checked_cart().mapper->cycles_until_irq();
    const uint64_t behind = clock_.now - clock_.board;
    room = steady > behind ? std::min(room, steady - behind) : 0;
  }
  // A poll loop's status reads (no activity when they change nothing) read the same only up to
  // the PPU's quiet horizon: 3 dots a tick, at most 4 on PAL.
  if (const uint64_t quiet = ppu.status_quiet_bound(); quiet != ~uint64_t{0}) {
    const uint64_t behind = ppu_dots_behind();
    const uint64_t dots = quiet > behind + 1 ? quiet - behind - 1 : 0;
    room = std::min(room, timing == Timing::Ntsc ? dots / 3 : dots / 4);
  }
  return room;
}

void Bus::schedule() {
  if (clock_.lock_step) {
    clock_.next_sync = clock_.now + 1;
    return;
  }
  // Ticks from the PPU's position (clock_.ppu) until its next event dot has been processed.
  const uint64_t dots = ppu.dots_until_event();
  uint64_t ppu_ticks = 0;
  if (timing == Timing::Ntsc) {
    ppu_ticks = (dots + 2) / 3;
  } else {
    ppu_ticks = dots * 5 / 16;
    while (pal_dots(ppu_ticks, ppu_pal_cycles) < dots) ++ppu_ticks;
  }
  const uint64_t ppu_due = clock_.ppu + ppu_ticks;
  const uint64_t apu_due = clock_.apu + apu.cycles_until_event();
  uint64_t due = ppu_due < apu_due ? ppu_due : apu_due;
  if (due <= clock_.now) due = clock_.now + 1;
  clock_.next_sync = due;
}
