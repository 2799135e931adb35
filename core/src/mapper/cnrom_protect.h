#pragma once
// CNROM with CHR copy protection (mapper 185): fixed 16 or 32 KB of PRG-ROM and one 8 KB CHR-ROM
// whose chip-select inputs are tied to a value chosen at manufacture. The latch at $8000-$FFFF
// (with bus conflicts) drives them from its bits 1-0; while they do not match, the CHR-ROM does
// not answer and the PPU reads no pattern data.
//
// Which values enable the CHR: NES 2.0 submappers 4-7 name the matching bits 1-0 (submapper - 4).
// Without one, every latch value with a bit set in 3-0 enables it except $13, which covers every
// known game but one revision that needs the submapper.
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct INesMapper185 final : Mapper {
  static constexpr std::string_view kTypeName = "INesMapper185";
  // map_ppu_addr follows the registers, which only CPU writes set.
  static constexpr bool kPpuMapFollowsCpuWrites = true;
  // What the PPU reads from a CHR-ROM that does not answer: any value that is not the tile data
  // passes the games' checks, and one of them wants bit 0 set.
  static constexpr uint8_t kUndrivenChr = 0xFF;

  uint8_t submapper = 0;
  // The latch's content is undefined at power-up; the games write it before they draw, so the
  // CHR starts enabled.
  bool chr_enabled = true;

  INesMapper185() = default;
  INesMapper185(const CartHeader& header, MemConfig&) : submapper(header.submapper) {}

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr < 0x2000) {
      return chr_enabled ? PpuTarget::chr(cfg.chr.translate(addr)) : PpuTarget::byte(kUndrivenChr);
    }
    return PpuTarget::ciram(cfg.ciram.translate(addr));
  }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("submapper", submapper);
    v("chr_enabled", chr_enabled);
  }
};
