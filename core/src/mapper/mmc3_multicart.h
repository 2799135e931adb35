#pragma once
// MMC3 multicarts with an outer bank register where the MMC3's PRG-RAM would be: PAL-ZZ
// (mapper 37, Super Mario Bros. + Tetris + Nintendo World Cup) and NES-QJ (mapper 47, Super
// Spike V'Ball + Nintendo World Cup). The MMC3 inside banks, mirrors and counts as usual; the
// outer register picks which part of PRG and CHR its bank numbers reach. It only takes a write
// while the MMC3's RAM is enabled and writable ($A001 bit 7 set, bit 6 clear), and the console's
// reset clears it, which brings the menu back.
//
//   PAL-ZZ  $6000-$7FFF  .....QBB  Q: PRG A17 and CHR A17; BB = 3: PRG A16 forced to 1,
//                                  otherwise the MMC3's A16 ANDed with Q
//   NES-QJ  $6000-$7FFF  .......H  H: the 128 KB half of PRG and of CHR
//
// The register sits on top of the 8 KB the loader gives every board at $6000, so the writes
// also land in that RAM and reads show it rather than open bus; no game reads there, and it
// keeps the board's PRG reads on the bus's direct path.
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mapper/mmc3.h"
#include "mmu/banking.h"

struct MMC3Multicart final : Mapper {
  enum class Board : uint8_t { PalZZ = 0, QJ = 1 };
  friend constexpr VariantNames<Board, 2> variant_names(Board) { return {"PalZZ", "QJ"}; }

  static constexpr std::string_view kTypeName = "MMC3Multicart";

  Board board = Board::PalZZ;
  MMC3 mmc3;
  std::array<uint8_t, 8> registers{};  // the MMC3's R0-R7 as last written
  uint8_t outer = 0;                   // PAL-ZZ 0-7, NES-QJ 0-1

  MMC3Multicart() = default;
  MMC3Multicart(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  void notify_sram_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  void reset(MemConfig& cfg) override;
  bool poll_irq() override { return mmc3.poll_irq(); }
  void clock_scanline() override { mmc3.clock_scanline(); }
  uint64_t scanline_clocks_until_irq() const override { return mmc3.scanline_clocks_until_irq(); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("board", board);
    v("mmc3", mmc3);
    v("registers", registers);
    v("outer", outer);
  }

 private:
  // Every page from the registers, the MMC3's modes and the outer register.
  void set_pages(MemConfig& cfg) const;
  uint64_t prg_bank(uint8_t mmc3_bank) const;
  uint64_t chr_bank(uint8_t mmc3_bank) const;
};
