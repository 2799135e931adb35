#pragma once
#include "cart/cart_header.h"

// UxROM, CNROM and AxROM were built both with and without a gate that takes the ROM off the bus
// during writes; NES 2.0 submapper 1 says there is none to fear, 2 that the latch sees the value
// ANDed with the ROM byte. An old header (submapper 0) gets no conflicts: every licensed game
// writes through a table of matching bytes and works either way, while hacks, homebrew and the
// ANROM releases without such tables need the written value to win.
constexpr bool bus_conflicts_by_submapper(const CartHeader& header) {
  return header.format == HeaderFormat::Nes2_0 && header.submapper == 2;
}
