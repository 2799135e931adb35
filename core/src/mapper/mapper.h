#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "common/fields.h"
#include "common/state_check.h"
#include "mmu/banking.h"

// The PPU's fetch phase as reported to boards.
enum class PpuState : uint8_t { FetchBg = 0, FetchSpr = 1, Vblank = 2 };
constexpr VariantNames<PpuState, 3> variant_names(PpuState) {
  return {"FetchBg", "FetchSpr", "Vblank"};
}

// What a board's expansion sound will output over the next cycles: `level` now (get_sample()),
// then level + k * slope after k more cycles of run_sound, for k up to `steps`. The cycle after
// those may change the output in any way. A piecewise constant chip gives a slope of 0.
struct SoundStretch {
  static constexpr uint64_t kHolds = ~uint64_t{0};  // steps of an output nothing but a write moves
  float level = 0.0f;
  float slope = 0.0f;
  uint64_t steps = 0;
};

// Where a CPU address at $4020 and above leads.
struct CpuTarget {
  enum class Kind : uint8_t { Prg, SRam, None };
  Kind kind = Kind::None;
  bool enabled = false;  // SRam only: a disabled PRG-RAM reads $DE and drops writes
  uint64_t offset = 0;   // byte offset into PRG-ROM or PRG-RAM
  bool writable = true;  // SRam only: a write-protected PRG-RAM reads but drops writes

  static constexpr CpuTarget prg(uint64_t offset) { return {Kind::Prg, false, offset}; }
  static constexpr CpuTarget sram(bool enabled, uint64_t offset, bool writable = true) {
    return {Kind::SRam, enabled, offset, writable};
  }
  static constexpr CpuTarget none() { return {Kind::None, false, 0}; }
};

// Where a PPU address below $3000 leads.
struct PpuTarget {
  enum class Kind : uint8_t { Chr, CiRam, Board, Value };
  Kind kind = Kind::Value;
  uint8_t value = 0;    // Value only
  uint64_t offset = 0;  // Chr / CiRam byte offset, or the board's own key for Board

  static constexpr PpuTarget chr(uint64_t offset) { return {Kind::Chr, 0, offset}; }
  static constexpr PpuTarget ciram(uint64_t offset) { return {Kind::CiRam, 0, offset}; }
  static constexpr PpuTarget board(uint64_t key) { return {Kind::Board, 0, key}; }
  static constexpr PpuTarget byte(uint8_t value) { return {Kind::Value, value, 0}; }
};

// A 1 KB page of PPU $0000-$2FFF as a board's fetches see it, for the PPU's page table: a run of
// CHR or nametable RAM from an offset, or 1 KB the board holds itself; None where each fetch must
// call map_ppu_addr.
struct FetchPage {
  enum class Kind : uint8_t { None, Chr, CiRam, Memory };
  Kind kind = Kind::None;
  uint64_t offset = 0;              // Chr / CiRam: the byte offset of the page's first byte
  const uint8_t* memory = nullptr;  // Memory: 1 KB that stays valid until the next board call

  static constexpr FetchPage none() { return {}; }
  static constexpr FetchPage chr(uint64_t offset) { return {Kind::Chr, offset, nullptr}; }
  static constexpr FetchPage ciram(uint64_t offset) { return {Kind::CiRam, offset, nullptr}; }
  static constexpr FetchPage bytes(const uint8_t* memory) { return {Kind::Memory, 0, memory}; }
};

// When the PPU's notifications (notify_ppu_state, notify_new_scanline) may next move a board's IRQ
// line: how many further notify_new_scanline calls leave poll_irq's answer as it is at least
// (Mapper::kIrqSteady: until a register write), and whether the next
// notify_ppu_state(PpuState::Vblank) may change it.
struct PpuNoteEvents {
  uint64_t steady_scanline_notes = 0;
  bool vblank_note = true;
};

// A cartridge board. The board holds only its registers, modes, counters and latches; the bank
// windows live in the cartridge's MemConfig, handed to every call that needs them. Each board
// type has a constructor taking (const CartHeader&, MemConfig&) that may re-create windows and
// set the first banks, and a default constructor used when a save state rebuilds it.
// Every operation has a default; a board overrides what its hardware does.
//
// What an override costs in speed (the bus and the PPU work out from the overrides which calls
// a board type has, mapper/board_hooks.h, and leave the others out):
// - Run in step on every cycle, the slowest way: a cycle counter (notify_cpu_cycle or
//   notify_cpu_cycles) together with any PPU hook (map_ppu_addr, notify_ppu_state,
//   notify_new_scanline). The order of the calls within a cycle is what such a board's result
//   depends on, so nothing may be caught up late. A map_ppu_addr that follows only CPU writes
//   (`kPpuMapFollowsCpuWrites`, mapper/board_hooks.h) does not count here, nor clock_scanline:
//   each line clock is a tick the bus stops on, and there it counts the board's earlier cycles
//   before the PPU's dots (RAMBO-1, Taito TC0690); such a board's idle loops are not skipped.
// - get_sample (expansion sound, with sound_stretch and run_sound): the APU runs the board's
//   sound with its own channels, in stretches no longer than the board's sound_stretch, and
//   every call into the board from the CPU brings the APU up to date first. A chip whose output
//   holds for long (VRC6, MMC5, 5B) costs little; one that changes every few cycles (N163: 15)
//   costs a stretch each time; one whose output moves along a line (the VRC7's interpolation
//   between its samples, every 36 cycles) gives the line, which the filters take in closed
//   form.
// - map_cpu_addr: the CPU's PRG-ROM reads lose the inline page table and each takes a call into
//   the board (except where prg_reads_plain says they are plain); with the default, reads of a
//   window whose banks are 2 KB or more come straight from the memory. A board whose override
//   leaves $8000-$FFFF to the window says so with `kPrgRomThroughWindow` and keeps the page
//   table.
// - map_ppu_addr: every background and sprite fetch takes a call into the board; none reads
//   the pages the PPU otherwise caches from the windows, unless the mapping follows only CPU
//   writes (`kPpuMapFollowsCpuWrites`): the pages are then built from it, and only the fetches
//   of `kWatchedPatternRows` (latches) take the call.
// - notify_ppu_state, notify_new_scanline: the PPU cannot run whole lines at once, and each call
//   is a point where the bus must bring the PPU up to date. A board that also answers
//   ppu_note_events makes only the calls that may move its IRQ line such points; one whose
//   fetch_page gives every page lets the PPU run whole lines through the pages and hand it the
//   notifications of each stretch in order at the stretch's end. clock_scanline costs one such
//   point per line and keeps the whole-line runs.
// - A cycle counter with poll_irq: the CPU cannot skip the ticks of an idle loop, and every look
//   at the IRQ line brings the counter up to date, unless cycles_until_irq says how long the
//   line must stay as it is; notify_cpu_cycles (a count at once) is much cheaper than
//   notify_cpu_cycle (one call per cycle).
// - cpu_read, cpu_write, write, notify_sram_write: each call first brings the PPU and the
//   board's counter up to date and makes the PPU look at its windows again; that is a cost per
//   access, not per cycle.
class Mapper {
 public:
  virtual ~Mapper() = default;

  // CPU write to an address that map_cpu_addr sent to PRG-ROM: the bank registers live here.
  virtual void write(MemConfig& cfg, uint16_t addr, uint8_t value) {
    (void)cfg, (void)addr, (void)value;
  }
  // Whether the PRG-ROM keeps driving the data bus during a CPU write to $8000-$FFFF, so that
  // `write` receives the value ANDed with the ROM byte at the address. Asked with the cartridge's
  // header, which says which board a shared mapper number is built on.
  virtual bool has_bus_conflicts(const CartHeader& header) const {
    (void)header;
    return false;
  }
  // For boards whose bank registers latch the data bus on reads too: whether a CPU read of
  // PRG-ROM at `addr` reaches a latch, and then, once the rest of the machine has been brought up
  // to the read, the byte read (unlike notify_prg_read, this may switch banks). A board that
  // overrides latch_prg_read has all its reads go through map_cpu_addr.
  virtual bool watches_prg_read(uint16_t addr) const {
    (void)addr;
    return false;
  }
  virtual void latch_prg_read(MemConfig& cfg, uint16_t addr, uint8_t value) {
    (void)cfg, (void)addr, (void)value;
  }
  // The console's reset line (the lockout chip's reset), for boards whose registers it clears.
  virtual void reset(MemConfig& cfg) { (void)cfg; }
  virtual uint64_t prg_addr(const MemConfig& cfg, uint16_t addr) { return cfg.prg.translate(addr); }
  virtual uint64_t sram_addr(const MemConfig& cfg, uint16_t addr) {
    return cfg.sram.translate(addr);
  }
  virtual uint64_t chr_addr(const MemConfig& cfg, uint16_t addr) { return cfg.chr.translate(addr); }
  virtual uint64_t vram_addr(const MemConfig& cfg, uint16_t addr) {
    return cfg.ciram.translate(addr);
  }
  // CPU $4020-$FFFF: $6000-$7FFF is enabled PRG-RAM, $8000-$FFFF PRG-ROM, the rest nothing.
  virtual CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) {
    return default_cpu_target(cfg, addr);
  }
  // For a board that overrides map_cpu_addr: whether the CPU's reads of [first, first + size) in
  // $8000-$FFFF are, until the next CPU-side board call, plain reads of PRG-ROM through cfg.prg
  // that the board needs neither to map nor to see (notify_prg_read). The bus then answers them
  // from its page table.
  virtual bool prg_reads_plain(uint16_t first, uint16_t size) const {
    (void)first, (void)size;
    return false;
  }
  [[gnu::always_inline]] static CpuTarget default_cpu_target(const MemConfig& cfg, uint16_t addr) {
    if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
    if (addr >= 0x6000) return CpuTarget::sram(true, cfg.sram.translate(addr));
    return CpuTarget::none();
  }
  // PPU $0000-$2FFF: pattern tables from CHR, nametables from nametable RAM. A board may update
  // its latches (and windows) here.
  virtual PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) {
    if (addr < 0x2000) return PpuTarget::chr(cfg.chr.translate(addr));
    return PpuTarget::ciram(cfg.ciram.translate(addr));
  }
  // For a board that overrides map_ppu_addr: the page its mapping shows fetches of `phase`
  // (FetchBg or FetchSpr) at PPU address page * 1 KB, while that is a plain function of its
  // registers and not of the fetches themselves. Asked again after every CPU-side board call and
  // every notify_ppuctrl and notify_ppumask. While every page is given, the fetches read the
  // pages, and notify_ppu_state and notify_new_scanline may come after the fetches they would
  // have preceded: of a stretch's fetch phases (FetchBg, FetchSpr) the board is told only the
  // last, after its line calls, and its vertical-blank and line calls come in their own order.
  // Nothing but the mapping may depend on the phase.
  virtual FetchPage fetch_page(const MemConfig& cfg, PpuState phase, unsigned page) {
    (void)cfg, (void)phase, (void)page;
    return FetchPage::none();
  }
  virtual PpuNoteEvents ppu_note_events() const { return {}; }
  // Told of every CPU write that map_cpu_addr sent to enabled PRG-RAM, after the byte was stored.
  // For boards whose registers sit on top of the RAM.
  virtual void notify_sram_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
    (void)cfg, (void)addr, (void)value;
  }
  // Told of every CPU read that map_cpu_addr sent to PRG-ROM, with the byte read. For boards that
  // watch the data bus.
  virtual void notify_prg_read(uint16_t addr, uint8_t value) { (void)addr, (void)value; }
  virtual uint8_t cpu_read(uint16_t addr) {
    (void)addr;
    return 0xFF;
  }
  virtual void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
    (void)cfg, (void)addr, (void)value;
  }
  virtual uint8_t ppu_read(uint64_t key) {
    (void)key;
    return 0xFF;
  }
  virtual void ppu_write(uint64_t key, uint8_t value) { (void)key, (void)value; }
  // IRQ output level; it stays asserted until one of the board's own registers clears it.
  virtual bool poll_irq() { return false; }
  // For a board that counts CPU cycles towards its IRQ: how many cycles, counted from the last
  // one it was told of, poll_irq keeps its answer at least (kIrqSteady: until a register
  // write). An idle loop may skip that many ticks at once; 0, the default, lets it skip none.
  // An answer that is too small only costs speed; one that is too large would move the IRQ.
  static constexpr uint64_t kIrqSteady = ~uint64_t{0};
  virtual uint64_t cycles_until_irq() const { return 0; }
  // For a board whose IRQ counts scanlines (clock_scanline): how many further clocks leave
  // poll_irq's answer as it is at least (kIrqSteady: until a register write). The PPU then stops
  // for the bus only at the clock that may raise it, not at every line's; 0, the default, stops
  // at every clock.
  virtual uint64_t scanline_clocks_until_irq() const { return 0; }
  // An NMI the board raises (no cartridge board does; a music player uses it for its play
  // calls): true once for each NMI, asked at the start of every CPU step.
  virtual bool take_nmi() { return false; }
  virtual void notify_cpu_cycle() {}
  // The CPU cycles since the last call, handed over together when nothing could have observed
  // the board in between. A board whose counter can take a count at once overrides it.
  virtual void notify_cpu_cycles(uint64_t count) {
    for (; count != 0; --count) notify_cpu_cycle();
  }
  // Expansion sound, added to the APU's mix before its filters. The APU drives it: on every
  // cycle it takes get_sample() (the output after the cycles run so far) and then runs the
  // sound one cycle on; across a stretch it asks sound_stretch() how far ahead the output is
  // known and runs that many cycles at once. The sound is stepped only by run_sound, never by
  // notify_cpu_cycle(s). The default stretch of 0 steps is always correct, only slow.
  virtual float get_sample() { return 0.0f; }
  virtual SoundStretch sound_stretch() { return {get_sample(), 0.0f, 0}; }
  virtual void run_sound(uint64_t cycles) { (void)cycles; }
  // Whether a CPU read of PRG-ROM at `addr` reaches the sound (notify_prg_read then changes
  // it): the bus brings the APU up to the read first.
  virtual bool sound_hears_prg_read(uint16_t addr) const {
    (void)addr;
    return false;
  }
  virtual void clock_scanline() {}
  virtual void notify_ppuctrl(uint8_t value) { (void)value; }
  virtual void notify_ppumask(uint8_t value) { (void)value; }
  virtual void notify_ppu_state(PpuState state) { (void)state; }
  virtual void notify_new_scanline() {}
  // Non-volatile memory the board keeps in its own record (a serial EEPROM), which the battery
  // file holds in place of PRG-RAM; empty for boards whose battery backs PRG-RAM.
  virtual std::span<uint8_t> board_battery_memory() { return {}; }
  // The save-state tag of the board type.
  virtual std::string_view type_name() const = 0;
  // Refuses loaded register values the board's code cannot run with.
  virtual void validate(StateCheck& check) const { (void)check; }
};

// The placeholder board of the empty cartridge: no fields, every default.
struct Dummy final : Mapper {
  static constexpr std::string_view kTypeName = "Dummy";
  std::string_view type_name() const override { return kTypeName; }
  template <class V>
  void fields(V&) {}
};
