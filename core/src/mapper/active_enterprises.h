#pragma once
// Active Enterprises (mapper 228: Action 52, Cheetahmen II): one write-only register at
// $8000-$FFFF that takes most of its bits from the address.
//
//   address  1.MHHPPPPPSCCCC  M: mirroring (0 vertical, 1 horizontal), H: PRG chip,
//                             P: 16 KB bank in the chip, S: 16 KB mode (the same bank twice),
//                             otherwise 32 KB (P & ~1 at $8000, P | 1 at $C000), C: CHR bits 5-2
//   data     ......cc         c: CHR bits 1-0
//
// Action 52 has chips 0, 1 and 3 of 512 KB; its image stores them one after the other, so chip 3
// is the image's third. Chip 2 is absent (open bus); the menu never selects it, and it is mapped
// like chip 3 here so that every read stays on the bus's direct path. The games expect the
// register at 0 after power-on and after the console's reset.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct ActiveEnterprises final : Mapper {
  static constexpr std::string_view kTypeName = "ActiveEnterprises";

  ActiveEnterprises() = default;
  ActiveEnterprises(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  void reset(MemConfig& cfg) override { write(cfg, 0x8000, 0); }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V&) {}
};
