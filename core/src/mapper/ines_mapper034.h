#pragma once
// Mapper 34: two unrelated boards under one number. BNROM switches a 32 KB PRG bank through
// $8000-$FFFF and has 8 KB of unbanked CHR. NINA-001 has its registers on top of PRG-RAM at
// $7FFD-$7FFF (the RAM keeps the written byte too) and two 4 KB CHR pages.
//
//   BNROM     $8000-$FFFF  ......PP  PRG bank
//   NINA-001  $7FFD        ......PP  PRG bank
//             $7FFE        ....CCCC  CHR bank at PPU $0000
//             $7FFF        ....CCCC  CHR bank at PPU $1000
#include <cstdint>

#include "mapper/mapper.h"

struct INesMapper034 final : Mapper {
  // The wiring is saved as the NES 2.0 submapper number it comes from; any other number wires no
  // register at all.
  enum class Wiring : uint8_t { None = 0, Nina001 = 1, Bnrom = 2 };

  static constexpr std::string_view kTypeName = "INesMapper034";
  uint8_t submapper = 0;  // a Wiring value, or another number that switches nothing

  INesMapper034() = default;
  INesMapper034(const CartHeader& header, MemConfig& cfg);
  std::string_view type_name() const override { return kTypeName; }
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  // NINA-001 decodes its registers from RAM writes to $7FFD-$7FFF.
  void notify_sram_write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    if (wiring() == Wiring::Nina001 && addr >= 0x7FFD) write(cfg, addr, value);
  }
  Wiring wiring() const {
    return submapper == uint8_t(Wiring::Nina001) || submapper == uint8_t(Wiring::Bnrom)
               ? Wiring(submapper)
               : Wiring::None;
  }

  template <class V>
  void fields(V& v) {
    v("submapper", submapper);
  }
};
