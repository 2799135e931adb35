#include <gtest/gtest.h>

#include "test_cart.h"

namespace {

// 64 KB of PRG-ROM and 32 KB of CHR-RAM (NES 2.0 byte 11 = 9).
Cart gtrom_cart() {
  return load_cart(
      TestImage{.mapper = 111, .prg_banks = 4, .chr_banks = 0, .nes2 = true, .byte11 = 0x09});
}

TEST(GTROM, register_at_5000_or_7000_sets_prg_chr_and_nametable_banks) {
  for (uint16_t reg : {0x5000, 0x5FFF, 0x7000, 0x7FFF}) {
    Cart cart = gtrom_cart();
    cpu_write(cart, reg, 0x31);                   // nametables in bank 3, CHR bank 1, PRG bank 1
    EXPECT_EQ(cpu_read(cart, 0x8000), 2) << reg;  // 32 KB bank 1 is 16 KB bank 2
    ppu_write(cart, 0x0005, 0xA1);
    EXPECT_EQ(cart.chr[0x2000 + 5], 0xA1) << reg;
    ppu_write(cart, 0x2001, 0xB2);
    EXPECT_EQ(cart.chr[3 * 0x2000 + 1], 0xB2) << reg;
    EXPECT_EQ(ppu_read(cart, 0x2001), 0xB2);
  }
}

TEST(GTROM, nametables_live_in_chr_ram_bank_2_without_bit_5) {
  Cart cart = gtrom_cart();
  cpu_write(cart, 0x5000, 0x00);
  ppu_write(cart, 0x2C00, 0x42);
  EXPECT_EQ(cart.chr[2 * 0x2000 + 0xC00], 0x42);
  EXPECT_EQ(cart.ciram, std::vector<uint8_t>(2048, 0));  // nametable RAM is unused
}

TEST(GTROM, 6000_range_reads_prg_rom_and_ignores_writes) {
  Cart cart = gtrom_cart();
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
  // $6000-$7FFF reads PRG-ROM at the address itself: offset $6000 lies in 16 KB bank 1.
  EXPECT_EQ(cpu_read(cart, 0x6000), 1);
  cpu_write(cart, 0x6000, 0x31);
  cpu_write(cart, 0x8000, 0x31);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(cart.sram, std::vector<uint8_t>(8192, 0));
}

}  // namespace
