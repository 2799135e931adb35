#pragma once
// What the bus brings up to the current tick before a CPU access, and whether it looks up the
// components' next events again afterwards. Each device that can see or change time owns a row:
// the access paths look every access that is not plain memory up here (bus/bus.cpp), so a new
// device register is synced by adding its row. Accesses that reach nothing time-dependent
// (work RAM, PRG-ROM and PRG-RAM the board does not watch, the controller ports) have no row.
#include <array>
#include <cstdint>

namespace bus_sync {

// What is brought up to date before the access.
enum class Sync : uint8_t {
  Nothing,
  Ppu,
  // The PPU, unless the read is a status poll that the dots still to run cannot change
  // (Ppu::status_read_may_run_ahead): wait-for-vertical-blank loops read $2002 every few
  // cycles, and such a read is answered at once without looking at the next event again.
  PpuUnlessStatusRunsAhead,
  Apu,
  // The PPU and the board's cycle counter, and the PPU re-reads the bank windows it fetches
  // through before its next dots: a board call may switch what the PPU fetches or show what
  // its counters did. For a board that makes sound also the APU, which runs that sound: the
  // call may write the sound's registers or read its state (the N163's sound RAM, the MMC5's
  // PCM and length status).
  BoardCall,
  // The APU, which runs the board's sound, and the board's cycle counter.
  BoardSound,
  BoardCycles,  // the board's cycle counter
  // The PPU when a light gun is plugged in: its sensor reads the picture up to the current dot.
  PpuForLightGun,
};

enum class Access : uint8_t { Read, Write, Both };

struct Rule {
  uint16_t first;
  uint16_t last;         // inclusive, after the mirror mask
  uint16_t mirror_mask;  // the address bits the device decodes
  Access access;
  Sync before;
  bool reschedule;  // the next PPU and APU events are looked up again after the access
};

// The first row that matches an access applies.
inline constexpr std::array<Rule, 9> kRules{{
    // The PPU status shortcut, on every mirror of $2002.
    {0x2002, 0x2002, 0x2007, Access::Read, Sync::PpuUnlessStatusRunsAhead, true},
    // The PPU registers and their mirrors up to $3FFF.
    {0x2000, 0x2007, 0x2007, Access::Both, Sync::Ppu, true},
    // The APU channel registers; $4014 (sprite DMA) only starts the copy.
    {0x4000, 0x4013, 0xFFFF, Access::Write, Sync::Apu, true},
    // The APU status: the read shows and clears the frame interrupt, the length counters.
    {0x4015, 0x4015, 0xFFFF, Access::Read, Sync::Apu, false},
    {0x4015, 0x4015, 0xFFFF, Access::Write, Sync::Apu, true},
    // The frame counter shares $4017 with the second port's read, where a light gun may sit.
    {0x4017, 0x4017, 0xFFFF, Access::Write, Sync::Apu, true},
    {0x4017, 0x4017, 0xFFFF, Access::Read, Sync::PpuForLightGun, false},
    // The board: register writes, reads it answers itself, PRG-RAM writes it watches (plain
    // PRG-ROM and PRG-RAM accesses that the board's windows answer call nothing). A board that
    // decodes $4018-$401F takes this row for them too.
    {0x4020, 0xFFFF, 0xFFFF, Access::Both, Sync::BoardCall, true},
    // Unused and write-only registers between.
    {0x4000, 0x401F, 0xFFFF, Access::Both, Sync::Nothing, false},
}};

// The accesses that are not the CPU's own.
// The DMC's sample fetch: the APU before it takes the address and again before it stores the
// byte (each moment the fetch changes the channel).
inline constexpr Rule kDmcFetch{0, 0, 0, Access::Read, Sync::Apu, true};
// A sprite-DMA byte: the PPU before the byte goes into OAM.
inline constexpr Rule kOamDmaByte{0, 0, 0, Access::Write, Sync::Ppu, false};
// A PRG-ROM read the board watches: its cycle counter before it is told of the byte.
inline constexpr Rule kPrgReadWatched{0, 0, 0, Access::Read, Sync::BoardCycles, false};
// A PRG-ROM read the board's sound takes (the MMC5's PCM in read mode): the sound too, so that
// the cycles before the read still hear the old level.
inline constexpr Rule kPrgReadHeard{0, 0, 0, Access::Read, Sync::BoardSound, false};
// A look at the NMI a board raises: its cycle counter first.
inline constexpr Rule kNmiLine{0, 0, 0, Access::Read, Sync::BoardCycles, false};
// A look at the IRQ line: a board that counts CPU cycles towards its interrupt. No board's sound
// raises the line by its own timing (the MMC5's PCM trips on a byte it is given, at an access
// that brought the sound along), so the APU's own due ticks keep the rest of the line current.
inline constexpr Rule kIrqLine{0, 0, 0, Access::Read, Sync::BoardCycles, false};
// Nothing to bring along.
inline constexpr Rule kNoRule{0, 0xFFFF, 0xFFFF, Access::Both, Sync::Nothing, false};

constexpr bool covers(const Rule& r, Access access, uint16_t addr) {
  if (r.access != Access::Both && r.access != access) return false;
  const uint16_t decoded = uint16_t(addr & r.mirror_mask);
  if (r.mirror_mask != 0xFFFF && (addr < 0x2000 || addr >= 0x4000)) return false;
  return decoded >= r.first && decoded <= r.last;
}

// The row an access takes by going through the rows in order.
constexpr const Rule& rule_by_rows(Access access, uint16_t addr) {
  for (const Rule& r : kRules)
    if (covers(r, access, addr)) return r;
  return kNoRule;
}

// The same as a look-up: every register address decodes to one of 41 places ($2000-$3FFF by
// its low three bits, $4000-$401F one by one, $4020 and up as one), below $2000 there is none.
inline constexpr unsigned kPlaces = 8 + 32 + 1;
constexpr unsigned place_of(uint16_t addr) {
  if (addr < 0x4000) return addr & 7;
  if (addr < 0x4020) return 8 + (addr - 0x4000);
  return kPlaces - 1;
}
inline constexpr auto kRuleAt = [] {
  std::array<std::array<const Rule*, kPlaces>, 2> at{};
  for (unsigned place = 0; place < kPlaces; ++place) {
    const uint16_t addr = place < 8             ? uint16_t(0x2000 + place)
                          : place < kPlaces - 1 ? uint16_t(0x4000 + place - 8)
                                                : uint16_t(0x4020);
    at[0][place] = &rule_by_rows(Access::Read, addr);
    at[1][place] = &rule_by_rows(Access::Write, addr);
  }
  return at;
}();

// The row of a read or a write at `addr` (at or above $2000).
inline const Rule& rule_for(Access access, uint16_t addr) {
  return *kRuleAt[access == Access::Write][place_of(addr)];
}

}  // namespace bus_sync
