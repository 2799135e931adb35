// When the CPU sees an NMI under the hardware rules.
//
// The 6502 samples the NMI line every cycle and decides in the last cycle of an instruction,
// before that cycle's access, whether the interrupt sequence follows; an interrupt sequence (and
// BRK) decides which vector to read the same way. Measured against the PPU, an NMI raised in
// the last 4 dots of the instruction is seen only at the next one. The bus works out how many
// dots ago the pending NMI was raised from where it already knows: vertical blank raises it on a
// fixed dot, whose tick the catch-up is due on anyway; a $2000 write raises it at its own access.
// Nothing is caught up for it.
#include <algorithm>

#include "bus/bus.h"

namespace {

// An NMI raised fewer dots than this before the poll is seen by the poll after it.
constexpr uint64_t kNmiSeenAfterDots = 4;
// At the PAL ratio some ticks run a fourth dot; counting three per tick misjudges those by one.
constexpr uint64_t kDotsPerTick = 3;
constexpr uint64_t kLongAgo = ~uint64_t{0};

}  // namespace

// A $2000 write has just enabled the NMI while the vertical-blank flag was up: raised at this
// access, so the poll counts from here.
void Bus::note_nmi_enabled_in_vblank() {
  nmi_write_tick_ = clock_.now;
}

// The pending NMI was raised on the vertical-blank dot or by the $2000 write noted, whichever
// came last (a note left by an NMI the CPU never took predates the vertical blank).
uint64_t Bus::dots_since_nmi() const {
  uint64_t since = kLongAgo;
  if (nmi_write_tick_ != kNoTick) since = kDotsPerTick * (clock_.now - nmi_write_tick_);
  // Raised on the vertical-blank dot: the PPU's dots since then, with those still to run.
  constexpr uint64_t kAfterRaise = line_schedule::kVblankStartDot + 1;
  if (ppu.scanline == line_schedule::kVblankLine && ppu.cycle >= kAfterRaise)
    since = std::min(since, ppu.cycle - kAfterRaise + ppu_dots_behind());
  return since;
}

bool Bus::take_pending_nmi_if_seen() {
  bool seen = false;
  if (ppu.nmi_requested.is_present()) {
    // Latched under the default rules before they were left: long seen.
    ppu.nmi_requested.clear();
    seen = true;
  } else if (ppu.nmi_tmp.is_present()) {
    seen = dots_since_nmi() >= kNmiSeenAfterDots;
    if (seen) ppu.nmi_tmp.clear();
  }
  if (!ppu.nmi_tmp.is_present()) nmi_write_tick_ = kNoTick;
  if (cpu_hooks_.raises_nmi) [[unlikely]]
    seen = board_takes_nmi() || seen;
  return seen;
}
