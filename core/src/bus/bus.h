#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "apu/apu.h"
#include "bus/cheats.h"
#include "bus/joypad.h"
#include "bus/port_devices.h"
#include "bus/sync_rules.h"
#include "cart/cart.h"
#include "cart/timing.h"
#include "common/accuracy.h"
#include "common/fields.h"
#include "mapper/board_hooks.h"
#include "ppu/ppu.h"

// The system bus: work RAM, the cartridge, PPU, APU, controller ports and sprite DMA, and the
// clock coupling between them. The CPU follows every access with one `tick`: one cycle of machine
// time, in which the PPU advances 3 dots (PAL: 16 dots per 5 cycles), the APU one cycle and the
// board is told of the cycle.
//
// The PPU, the APU and the board's cycle counter are not stepped on every tick. Each is brought
// up to the current tick ("caught up") only when something can observe or change it: an access
// to its registers, a tick on which it may raise an interrupt, flag the end of a picture or need
// a DMA fetch, and any look from outside (a state save, a reset, the end of a frame). Between
// two such points nothing the CPU does can reach it, so running its cycles late gives the same
// result as running them in step. Which access brings what along is the table in
// bus/sync_rules.h; the due ticks and the catch-up itself are in bus/catch_up.cpp.
struct Bus {
  std::array<uint8_t, 2048> ram{};
  // Heap-held so that the PPU's and APU's links stay valid when the console is moved.
  std::unique_ptr<Cart> cart;
  Ppu ppu;
  uint8_t ppu_pal_cycles = 0;  // 0..4: the fifth CPU cycle gets a fourth dot on PAL
  Timing timing = Timing::Ntsc;
  Apu apu;
  Joypad joypad;
  OamDma oam_dma;
  // The last byte on the CPU's data bus, which reads of unmapped places return under the
  // hardware rules. Kept only under those rules; 0 (its power-up value) under the default rules.
  uint8_t data_bus = 0;
  // Not saved: the adapter or Zapper on the ports, kept by the console across state loads.
  PortDevices devices;

  // Power-up around a cartridge.
  explicit Bus(std::unique_ptr<Cart> cart);
  Bus(Bus&&) noexcept;
  Bus& operator=(Bus&&) noexcept;

  // Work RAM and PRG-ROM behind a default-mapped board are most of the CPU's reads; they are
  // answered inline from the page table, everything else by read_other.
  // Under the hardware rules every read also leaves its byte on the data bus (`data_bus`), which
  // is what the unmapped places answer.
  template <Accuracy kA = Accuracy::Default>
  [[gnu::always_inline]] uint8_t read(uint16_t addr) {
    if (const uint8_t* page = read_pages_[addr >> kReadPageShift]) [[likely]] {
      if constexpr (kA == Accuracy::Hardware) data_bus = page[addr & (kReadPageSize - 1)];
      return page[addr & (kReadPageSize - 1)];
    }
    if constexpr (kA == Accuracy::Hardware) return read_other_on_data_bus(addr);
    return read_other(addr);
  }
  // Hardware rules: a read whose byte the CPU discards, on a cycle the default rules spend without
  // an access. The next access always puts its own byte on the data bus, so only a read's side
  // effects count, and work RAM and PRG-ROM have none unless the board watches its reads.
  [[gnu::always_inline]] void read_discarded(uint16_t addr) {
    if (addr < 0x2000) return;
    if (addr >= 0x8000 && !cpu_hooks_.prg_read && !cpu_hooks_.prg_latch && !cpu_hooks_.cpu_read)
      return;
    (void)read<Accuracy::Hardware>(addr);
  }
  // Work-RAM writes (the stack, the zero page) are answered inline, the rest by write_other.
  // A work-RAM write of the value already there changes nothing, so it does not count as
  // activity: an interrupt that pushes the same three bytes each time can still repeat.
  template <Accuracy kA = Accuracy::Default>
  [[gnu::always_inline]] void write(uint16_t addr, uint8_t value) {
    if constexpr (kA == Accuracy::Hardware) data_bus = value;
    if (addr < 0x2000) [[likely]] {
      uint8_t& cell = ram[addr & 0x07FF];
      activity_ += cell != value;
      cell = value;
      return;
    }
    ++activity_;
    write_other(addr, value);
  }
  // What a read of memory would give, without a read's side effects: work RAM, PRG-ROM and
  // PRG-RAM as the board maps them. Registers (the PPU's, the APU's, the controller ports and the
  // board's own) are not read and give 0. Changes nothing.
  uint8_t peek(uint16_t addr);
  // One cycle of machine time. Only counts it, unless a component is due.
  [[gnu::always_inline]] void tick() {
    if (++clock_.now >= clock_.next_sync) [[unlikely]]
      sync_due();
  }
  // For the CPU's idle-loop check: a count that moves with every write that may change something
  // (a work-RAM write of the value already there does not), every read that is not plain
  // memory, every DMA step and every component coming due; the tick count; and how many ticks
  // may pass before anything comes due, with no NMI latched, no DMA waiting and no board
  // counting cycles towards an IRQ (0 when ticks must not be skipped).
  uint64_t activity() const { return activity_; }
  uint64_t now() const { return clock_.now; }
  uint64_t quiet_ticks() const;
  // Lets ticks pass that quiet_ticks allowed, as if the CPU had spent them.
  void pass_quiet_ticks(uint64_t ticks) { clock_.now += ticks; }
  // Brings every component up to the current tick. Call before looking at the PPU, APU or board
  // from outside the bus; the console does it before a save, a reset and at the end of a frame.
  void catch_up();
  // One DMC sample fetch or one sprite-DMA byte, if either is pending; true if the step was used.
  bool dma_step();
  bool dma_pending() const { return apu.dmc.fetch_needed() || oam_dma.offset != 0; }
  // The two-stage NMI latch, run at the start of every non-DMA step: reports whether an NMI is
  // to be entered now, and moves a freshly raised NMI into the second stage.
  bool take_nmi() {
    bool requested = ppu.nmi_requested.take();
    if (ppu.nmi_tmp.take()) ppu.nmi_requested.set();
    if (cpu_hooks_.raises_nmi) [[unlikely]]
      requested = board_takes_nmi() || requested;
    return requested;
  }
  // Hardware rules (bus/nmi_timing.cpp): true, and the NMI taken, if one is pending that the
  // CPU has seen by now: raised before the last cycle and one dot, as the 6502 polls.
  [[gnu::always_inline]] bool take_seen_nmi() {
    if (!ppu.nmi_tmp.is_present() && !ppu.nmi_requested.is_present() && !cpu_hooks_.raises_nmi)
        [[likely]]
      return false;
    return take_pending_nmi_if_seen();
  }
  // The IRQ line: board, APU frame interrupt, DMC interrupt. A board that drives the line and
  // counts CPU cycles is brought up to date first; the PPU and APU sources are kept current by
  // their due ticks.
  bool irq_level() {
    if (cpu_hooks_.polls_irq) {
      if (cpu_hooks_.cpu_cycle && clock_.now >= clock_.board_irq_due) sync_board_for_irq_line();
      if (checked_cart().mapper->poll_irq()) return true;
    }
    return apu.irq_level();
  }
  // Hardware rules: the line as the CPU's poll sees it, before the last cycle's access. The
  // APU's frame interrupt is raised on its due tick, so one raised on the last cycle's tick
  // waits for the next poll. A board's line is taken as it stands.
  bool irq_line_seen() {
    if (cpu_hooks_.polls_irq) {
      if (cpu_hooks_.cpu_cycle) sync_before(bus_sync::kIrqLine);
      if (checked_cart().mapper->poll_irq()) return true;
    }
    return apu.irq_level() && apu_irq_rise_tick_ != clock_.now;
  }

  // The cartridge; a bus without one is a broken internal invariant.
  Cart& checked_cart() const;
  // The console's reset line as the board sees it (call once caught up).
  void reset_board();
  // Points the PPU's and APU's cartridge links at this bus's cartridge (after a load).
  void relink();
  // Runs every tick in step, as if nothing could be caught up later (for comparisons in tests).
  void set_lock_step(bool on);
  bool lock_step_forced() const { return clock_.lock_step_forced; }
  // The default rules or the hardware's own; not saved (a loaded machine keeps the console's).
  Accuracy accuracy() const { return accuracy_; }
  void set_accuracy(Accuracy a) {
    accuracy_ = a;
    ppu.set_hardware_rules(a == Accuracy::Hardware);
    apu.set_fixed_phase(a == Accuracy::Hardware);
  }
  // Not saved: the cheats applied to CPU reads. Only the 2 KB pages holding a cheated address
  // leave the page table, so reads elsewhere cost what they cost without cheats.
  void set_cheats(std::vector<Cheat> cheats);
  const std::vector<Cheat>& cheats() const { return cheats_; }

  template <class V>
  void fields(V& v) {
    v("ram", ram);
    v("cart", cart);
    v("ppu", ppu);
    v("ppu_pal_cycles", ppu_pal_cycles);
    v("timing", timing);
    v("apu", apu);
    v("joypad", joypad);
    v("oam_dma", oam_dma);
    AddedField data_bus_field{data_bus};
    v("data_bus", data_bus_field);
  }

 private:
  // Not saved: how far each component has been brought, in ticks since the bus was built or
  // loaded. `now` counts every tick; a component at `now` has run every tick so far.
  struct CatchUpClock {
    uint64_t now = 0;
    uint64_t ppu = 0;
    uint64_t apu = 0;
    uint64_t board = 0;
    uint64_t next_sync = 0;  // the tick on which tick() must look at the due components
    // The first tick on which the board's counter may raise its IRQ; 0 while not known (after
    // any board call).
    uint64_t board_irq_due = 0;
    bool lock_step = false;         // every component runs on every tick
    bool lock_step_forced = false;  // set_lock_step
    bool board_before_ppu = false;  // counts_cycles_beside_line_clock
  };
  CatchUpClock clock_;
  uint64_t activity_ = 0;
  Accuracy accuracy_ = Accuracy::Default;
  // Not saved: what the board does on the CPU side, refreshed whenever the cartridge is linked.
  CpuHooks cpu_hooks_;
  // Not saved: for each 2 KB page of CPU space, where reads come straight from an array, or null
  // where they take read_other: work RAM, and PRG-ROM behind a default-mapped board whose window
  // shows the page in one piece. Rebuilt whenever the board may have switched banks (any call
  // into the board from the CPU side) and when the cartridge is linked.
  static constexpr unsigned kReadPageShift = 11;
  static constexpr unsigned kReadPageSize = 1u << kReadPageShift;
  std::array<const uint8_t*, 0x10000 / kReadPageSize> read_pages_{};
  std::vector<Cheat> cheats_;
  uint32_t cheat_pages_ = 0;  // bit n: page n holds a cheated address
  // Not saved: the PRG window's banks the pages were built from, so that a board call that
  // switched nothing, or one bank, costs a comparison instead of a rebuild. `count` 0: the pages
  // were built from no window of a usable shape, and every call rebuilds them.
  struct BuiltPrgPages {
    std::array<uint64_t, 0x8000 / kReadPageSize> banks{};
    std::size_t count = 0;
    uint64_t bank_size_shift = 0;
    uint64_t pages_start = 0;
    const uint8_t* data = nullptr;
    std::size_t size = 0;
  };
  BuiltPrgPages built_prg_;
  // Not saved: whether the PPU sees the board only through its CHR and nametable windows (no
  // call from the PPU's side, no mapping of its own); refreshed whenever the cartridge is linked.
  // Such a board's register write brings the PPU along only when it switched one of them.
  bool ppu_sees_only_windows_ = false;
  struct PpuWindows {
    Banking chr;
    Banking ciram;
  };
  PpuWindows windows_before_;  // reused, so that keeping a copy does not allocate
  void board_call_switched_ppu_windows();
  void map_read_pages();
  void map_prg_pages();
  void map_prg_page(unsigned page);
  // After a board call: the pages of the banks that changed.
  void refresh_prg_pages();
  // The accesses that are not plain memory, synced by their row of bus/sync_rules.h.
  uint8_t read_other(uint16_t addr);
  uint8_t read_other_on_data_bus(uint16_t addr);
  // The tick of a $2000 write that raised an NMI during vertical blank, or kNoTick.
  static constexpr uint64_t kNoTick = ~uint64_t{0};
  uint64_t nmi_write_tick_ = kNoTick;
  // Hardware rules: the tick on which the APU's interrupt line last went up.
  uint64_t apu_irq_rise_tick_ = kNoTick;
  uint64_t dots_since_nmi() const;
  bool take_pending_nmi_if_seen();
  void note_nmi_enabled_in_vblank();
  uint8_t read_unpaged(uint16_t addr);
  uint8_t read_status_ahead();
  uint8_t read_cheated(uint16_t addr);
  uint8_t read_controller_port(int port);
  void strobe_ports(uint8_t value);
  void write_strobe_on_apu_edge(uint8_t value);
  void pass_on_waiting_strobe();
  // Whether the current CPU cycle is the second half of an APU cycle: the frame sequencer's
  // count keeps the CPU cycle's parity under the hardware rules, and is current once caught up.
  bool apu_second_half() const { return ((apu.cycles + (clock_.now - clock_.apu)) & 1) != 0; }
  bool zapper_sees_light();
  void write_other(uint16_t addr, uint8_t value);
  uint8_t read_device(uint16_t addr);
  void write_device(uint16_t addr, uint8_t value);
  CpuTarget map_cpu_addr(Cart& c, uint16_t addr) {
    const bool board = cpu_hooks_.maps_cpu_addr || (addr < 0x8000 && cpu_hooks_.maps_low_cpu_addr);
    return board ? c.mapper->map_cpu_addr(c.cfg, addr) : Mapper::default_cpu_target(c.cfg, addr);
  }
  // Catch-up (bus/catch_up.cpp).
  [[gnu::noinline]] void sync_due();
  void sync_ppu();
  void sync_apu();
  void sync_board();
  void sync_board_until(uint64_t tick);
  bool board_takes_nmi();
  void sync_for_board_access();
  // What a board call needs besides the PPU: the APU for a sound board, the board's cycle
  // counter, and a fresh look at when its IRQ may come.
  void sync_board_side();
  void sync_board_for_irq_line();
  void sync_before(const bus_sync::Rule& rule);
  uint64_t ppu_dots_behind() const;
  void schedule();
  void choose_lock_step();
  // PRG-ROM or PRG-RAM for a target that is not None.
  static uint8_t read_memory(const Cart& c, CpuTarget t);
  uint8_t read_cart(uint16_t addr, const bus_sync::Rule& rule);
  void write_cart(uint16_t addr, uint8_t value, const bus_sync::Rule& rule);
  // DMA reads leave their byte on the data bus like the CPU's own.
  uint8_t dma_read(uint16_t addr) {
    return accuracy_ == Accuracy::Hardware ? read<Accuracy::Hardware>(addr) : read(addr);
  }
  void dmc_fetch();
  void oam_dma_byte();
};
