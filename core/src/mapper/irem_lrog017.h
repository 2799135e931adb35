#pragma once
// Irem LROG017 (mapper 77, Napoleon Senki): a 32 KB PRG bank and a 2 KB CHR-ROM bank at PPU
// $0000 from one latch, with the ROM on the bus during writes (bus conflicts). An 8 KB RAM on the
// board gives 6 KB of CHR-RAM at $0800-$1FFF and the nametables at $2000-$27FF; the console's
// own 2 KB serve $2800-$2FFF, so the four nametables are all distinct whatever the header says.
//
//   $8000-$FFFF  CCCCPPPP  C: 2 KB CHR-ROM bank at PPU $0000, P: 32 KB PRG bank
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct IremLROG017 final : Mapper {
  static constexpr std::string_view kTypeName = "IremLROG017";
  // map_ppu_addr follows the registers, which only CPU writes set.
  static constexpr bool kPpuMapFollowsCpuWrites = true;

  // PPU $0800-$27FF, at offset (address - $0800).
  std::array<uint8_t, 0x2000> board_ram{};

  IremLROG017() = default;
  IremLROG017(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr < 0x0800) return PpuTarget::chr(cfg.chr.translate(addr));
    if (addr < 0x2800) return PpuTarget::board(addr - 0x0800u);
    return PpuTarget::ciram(cfg.ciram.translate(addr));
  }
  uint8_t ppu_read(uint64_t key) override { return board_ram[key & 0x1FFF]; }
  void ppu_write(uint64_t key, uint8_t value) override { board_ram[key & 0x1FFF] = value; }
  bool has_bus_conflicts(const CartHeader&) const override { return true; }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    v("board_ram", board_ram);
  }
};
