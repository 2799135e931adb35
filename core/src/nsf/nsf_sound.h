#pragma once
// The expansion sound chips of a music file. The VRC7's FM synthesiser, the Namco 163's
// wavetable and the Sunsoft 5B's sound generator are the chips themselves; the VRC6's channels
// and the MMC5's pulses and PCM live in their boards, which are reached only at their sound
// registers (their bank windows lie in a scratch configuration that nothing reads). A tune names
// its chips in the header; only those are built, clocked and mixed, at the levels the
// cartridges give them.
//
//   VRC6  $9000-$9003, $A000-$A002, $B000-$B002     VRC7  $9010 address, $9030 data
//   MMC5  $5000-$5015 pulses and PCM, $5205-$5206 multiplier, $5C00-$5FF5 ExRAM (plain RAM)
//   N163  $4800 data, $F800 address                  5B    $C000 address, $E000 data
#include <cstdint>
#include <optional>

#include "common/state_check.h"
#include "mapper/fm_vrc7.h"
#include "mapper/mmc5.h"
#include "mapper/psg_sunsoft_5b.h"
#include "mapper/vrc6.h"
#include "mapper/wavetable_n163.h"
#include "mmu/banking.h"
#include "nsf/nsf_header.h"

struct NsfSound {
  std::optional<VRC6> vrc6;
  std::optional<FmVRC7> vrc7;
  std::optional<MMC5> mmc5;
  std::optional<WavetableN163> n163;
  std::optional<PsgSunsoft5B> sunsoft5b;

  // Builds the chips the header names, in their power-up state with their sound enabled.
  void power_up(const NsfChips& chips);
  // Back to power-up, keeping the same chips (a new song).
  void restart() { power_up(chips()); }
  NsfChips chips() const;

  // A CPU write at $8000-$FFFF.
  void write_high(uint16_t addr, uint8_t value);
  // A CPU access at $4020-$5FFF; true if a chip answers there.
  bool write_low(uint16_t addr, uint8_t value);
  std::optional<uint8_t> read_low(uint16_t addr);
  void clock(uint64_t cycles);
  float sample();
  // The chips' output ahead (mapper.h): the shortest of their stretches, along the VRC7's line.
  SoundStretch stretch();
  void validate(StateCheck& check) const;

  template <class V>
  void fields(V& v) {
    v("vrc6", vrc6);
    v("vrc7", vrc7);
    v("mmc5", mmc5);
    v("n163", n163);
    v("sunsoft5b", sunsoft5b);
  }

 private:
  // Not saved: the windows the VRC6's and MMC5's boards bank in, which nothing reads.
  MemConfig scratch_;
};
