#pragma once
// MMC2 (mapper 9) and MMC4 (mapper 10): one switchable PRG page (8 KB on the MMC2, 16 KB on the
// MMC4) with the rest fixed to the last banks, and two 4 KB CHR halves that each show one of two
// candidate banks, FD or FE. The PPU's own fetches of the high plane of tile $FD or $FE flip a
// half's latch, so the picture can switch CHR banks in the middle of a line without the CPU. The
// candidates live in two windows of the board's own; the cartridge's CHR window is unused.
//
// Writes to $8000-$FFFF, by address bits 12-15:
//   $A000  PRG page 0 (4 bits)        $B000  left half FD bank (5 bits)   $C000  left half FE
//   $D000  right half FD bank         $E000  right half FE bank
//   $F000  bit 0: mirroring horizontal (set) / vertical
// Latch addresses; a fetch there still reads the bank shown before it:
//   left half   mapper 9: $0FD8 -> FD, $0FE8 -> FE only; mapper 10: $0FD8-$0FDF, $0FE8-$0FEF
//   right half  both:     $1FD8-$1FDF -> FD, $1FE8-$1FEF -> FE
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

// Which candidate bank of a CHR half is shown: page 0 (FD) or page 1 (FE) of its window.
enum class Mmc2Latch : uint8_t { FD = 0, FE = 1 };
constexpr VariantNames<Mmc2Latch, 2> variant_names(Mmc2Latch) {
  return {"FD", "FE"};
}

struct MMC2 final : Mapper {
  static constexpr std::string_view kTypeName = "MMC2";
  // Away from the latch rows the mapping follows the registers and latches alone: the fetches
  // there read the PPU's pages, and only those of the latch rows take map_ppu_addr.
  static constexpr bool kPpuMapFollowsCpuWrites = true;
  static constexpr std::array<uint16_t, 4> kWatchedPatternRows = {0x0FD8, 0x0FE8, 0x1FD8, 0x1FE8};

  uint16_t mapper = 9;  // 9 (MMC2) or 10 (MMC4): selects the left half's latch addresses
  Banking chr_banks0;   // PPU $0000-$0FFF: page 0 the FD bank, page 1 the FE bank
  Banking chr_banks1;   // PPU $1000-$1FFF, likewise
  Mmc2Latch latch0 = Mmc2Latch::FE;
  Mmc2Latch latch1 = Mmc2Latch::FE;

  MMC2() = default;
  MMC2(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override;
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("mapper", mapper);
    v("chr_banks0", chr_banks0);
    v("chr_banks1", chr_banks1);
    v("latch0", latch0);
    v("latch1", latch1);
  }

 private:
  // The CHR offset a pattern fetch reads, then the latch update the fetch causes.
  uint64_t fetch_chr(uint16_t addr);
  void update_latches(uint16_t addr);
};
