#pragma once
// Sunsoft-2 chip (mappers 89 and 93): one latch at $8000-$FFFF, a 16 KB PRG page at $8000 below
// the fixed last bank, and the ROM on the bus during writes (bus conflicts).
//
// Sunsoft-3 board (mapper 89), 8 KB CHR-ROM banks and one-screen mirroring:
//   $8000-$FFFF  HPPPMLLL  P: PRG bank, H + L: CHR bank (H is bit 3), M: one-screen A / B
// Sunsoft-3R board (mapper 93), 8 KB CHR-RAM whose enable comes from a CHR line:
//   $8000-$FFFF  .PPP...E  P: PRG bank, E: CHR-RAM enabled (disabled: reads see the PPU bus,
//                          writes are lost)
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Sunsoft2 final : Mapper {
  enum class Board : uint8_t { Sunsoft3 = 0, Sunsoft3R = 1 };
  friend constexpr VariantNames<Board, 2> variant_names(Board) { return {"Sunsoft3", "Sunsoft3R"}; }

  static constexpr std::string_view kTypeName = "Sunsoft2";
  // map_ppu_addr follows the registers, which only CPU writes set.
  static constexpr bool kPpuMapFollowsCpuWrites = true;

  Board board = Board::Sunsoft3;
  // Sunsoft-3R only. The power-on value is unknown; enabled, as every game writes E = 1 and
  // pattern tables of open bus at boot could only hurt.
  bool chr_ram_enabled = true;

  Sunsoft2() = default;
  Sunsoft2(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    // The disabled RAM drives nothing: a read sees what the PPU itself left on the bus, the low
    // byte of the address it just put out.
    if (addr < 0x2000 && !chr_ram_enabled) return PpuTarget::byte(uint8_t(addr));
    return Mapper::map_ppu_addr(cfg, addr);
  }
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("board", board);
    v("chr_ram_enabled", chr_ram_enabled);
  }
};
