#pragma once
// Namco 108 family: mapper 206 (DxROM and Namco's own boards) and the boards that wire the same
// chip differently, 88 (3433 / 3443), 154 (3453), 76 (3446) and 95 (3425). The chip has the
// MMC3's bank-select / bank-data pair but nothing else: no mode bits, no mirroring register, no
// IRQ. It sees only A0, A13 and A14 of the ROM area, so its two registers sit at $8000-$9FFF
// (mask $E001) and writes to $A000-$FFFF do nothing. Mirroring is the board's (the header's),
// except where a board takes it from the chip's lines.
//
//   $8000 even  .....RRR  register for the next data write (bits 7-3 do not exist)
//   $8001 odd   ..DDDDDD  R0 / R1: 2 KB CHR at PPU $0000 / $0800 (bit 0 ignored)
//                         R2-R5: 1 KB CHR at $1000-$1C00; R6 / R7: 8 KB PRG at $8000 / $A000
//   $C000-$FFFF fixed to the second-last and last 8 KB banks
//
// 88 and 154 wire PPU A12 to CHR A16: R0 / R1 reach the first 64 KB, R2-R5 the second. 154 also
// takes bit 6 of every write to $8000-$FFFF as one-screen A / B. 76 turns R2-R5 into four 2 KB
// banks and leaves R0 / R1 unused. 95 sends bit 5 of R0 / R1 to CIRAM A10 for the nametables at
// $2000-$27FF / $2800-$2FFF instead of to the ROM.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mapper/mmc3.h"
#include "mmu/banking.h"

enum class Namco108Wiring : uint8_t {
  DxROM = 0,
  Namco3433 = 1,
  Namco3453 = 2,
  Namco3446 = 3,
  Namco3425 = 4
};
constexpr VariantNames<Namco108Wiring, 5> variant_names(Namco108Wiring) {
  return {"DxROM", "Namco3433", "Namco3453", "Namco3446", "Namco3425"};
}

// The chip's two registers over the windows of one wiring. Only the selected register number is
// kept: each data write sets its pages at once.
namespace namco108 {
void power_on(MemConfig& cfg, Namco108Wiring wiring);
void write(MemConfig& cfg, Namco108Wiring wiring, uint8_t& reg_select, uint16_t addr,
           uint8_t value);
}  // namespace namco108

// Mapper 206. The record is the MMC3 record it was saved as before the board became a 108 of
// its own, so older states still load: only `reg_select` is used now; the mirroring and IRQ
// fields are kept as they are and mean nothing to the chip. A state of that time may hold the
// MMC3's swapped PRG or CHR mode, with its pages swapped: the first register write puts them
// back in the 108's one layout.
struct INesMapper206 final : Mapper {
  static constexpr std::string_view kTypeName = "INesMapper206";

  MMC3 mmc3;

  INesMapper206() = default;
  INesMapper206(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override { check.record("mmc3", mmc3); }

  template <class V>
  void fields(V& v) {
    v("mmc3", mmc3);
  }
};

// Mappers 88, 154, 76 and 95.
struct Namco108 final : Mapper {
  static constexpr std::string_view kTypeName = "Namco108";

  Namco108Wiring wiring = Namco108Wiring::Namco3433;
  uint8_t reg_select = 0;  // 0-7

  Namco108() = default;
  Namco108(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override {
    namco108::write(cfg, wiring, reg_select, addr, value);
  }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("wiring", wiring);
    v("reg_select", reg_select);
  }
};
