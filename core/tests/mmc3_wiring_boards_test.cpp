// TQROM and TxSROM: MMC3 boards that wire a CHR bank bit elsewhere, to the CHR-RAM select and to
// the nametable RAM's A10.
#include <gtest/gtest.h>

#include <vector>

#include "test_cart.h"

namespace {

// 64 KB of CHR-ROM numbered in 1 KB banks, 128 KB of PRG.
Cart tqrom() {
  return load_cart(TestImage{.mapper = 119, .prg_banks = 8, .chr_banks = 8, .chr_unit = 0x400});
}

void select(Cart& cart, uint8_t bank_select, uint8_t value) {
  cpu_write_all(cart, {{0x8000, bank_select}, {0x8001, value}});
}

TEST(TQROM, bit_6_of_a_chr_bank_selects_the_ram_page) {
  Cart cart = tqrom();
  select(cart, 0x02, 0x40);  // R2 = RAM page 0 at $1000
  ppu_write(cart, 0x1000, 0xA5);
  ppu_write(cart, 0x13FF, 0x5A);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0xA5);
  EXPECT_EQ(ppu_read(cart, 0x13FF), 0x5A);
  select(cart, 0x02, 0x00);  // ROM again: bank 0, writes do not stick
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x00);
  ppu_write(cart, 0x1000, 0x77);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x00);
  select(cart, 0x02, 0x48);  // bits 5-3 ignored: RAM page 0
  EXPECT_EQ(ppu_read(cart, 0x1000), 0xA5);
  select(cart, 0x02, 0xC0);  // bit 7 not connected
  EXPECT_EQ(ppu_read(cart, 0x1000), 0xA5);
  select(cart, 0x03, 0x41);  // another page of RAM at $1400
  ppu_write(cart, 0x1400, 0x33);
  EXPECT_EQ(ppu_read(cart, 0x1400), 0x33);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0xA5);
  select(cart, 0x03, 0x2A);  // ROM bank 42
  EXPECT_EQ(ppu_read(cart, 0x1400), 42);
}

TEST(TQROM, ram_pages_follow_the_mmc3_layout) {
  Cart cart = tqrom();
  select(cart, 0x00, 0x41);  // R0 2 KB: RAM pages 0 and 1 at $0000
  ppu_write(cart, 0x0000, 0x10);
  ppu_write(cart, 0x0400, 0x11);
  select(cart, 0x02, 0x40);
  select(cart, 0x03, 0x41);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x10);
  EXPECT_EQ(ppu_read(cart, 0x1400), 0x11);
  // The CHR mode swaps the halves: R0's RAM pair now at $1000, R2 / R3 at $0000.
  cpu_write(cart, 0x8000, 0x80);
  select(cart, 0x84, 0x05);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x10);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x10);
  EXPECT_EQ(ppu_read(cart, 0x1400), 0x11);
  EXPECT_EQ(ppu_read(cart, 0x0800), 5);
}

std::vector<PpuPage> pages(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return {ram_page(a), ram_page(b), ram_page(c), ram_page(d)};
}

TEST(TxSROM, chr_bit_7_routes_the_nametables) {
  Cart cart =
      load_cart(TestImage{.mapper = 118, .prg_banks = 8, .chr_banks = 16, .chr_unit = 0x400});
  select(cart, 0x00, 0x80);
  select(cart, 0x01, 0x00);
  EXPECT_EQ(nametable_pages(cart), pages(1, 1, 0, 0));
  ppu_write(cart, 0x2000, 0x11);
  ppu_write(cart, 0x2800, 0x22);
  EXPECT_EQ(ppu_read(cart, 0x2400), 0x11);
  EXPECT_EQ(ppu_read(cart, 0x2C00), 0x22);
  EXPECT_EQ(cart.ciram[0x400], 0x11);
  // CHR-ROM sees bits 6-0: R0 = $80 shows banks 0 and 1.
  EXPECT_EQ(ppu_read(cart, 0x0000), 0);
  EXPECT_EQ(ppu_read(cart, 0x0400), 1);
  // The mirroring register does nothing.
  cpu_write(cart, 0xA000, 0x00);
  EXPECT_EQ(nametable_pages(cart), pages(1, 1, 0, 0));
  // The mode switch hands the quadrants to R2-R5, one each.
  select(cart, 0x82, 0x80);
  select(cart, 0x83, 0x00);
  select(cart, 0x84, 0x85);
  select(cart, 0x85, 0x06);
  EXPECT_EQ(nametable_pages(cart), pages(1, 0, 1, 0));
  EXPECT_EQ(ppu_read(cart, 0x0800), 5);
  cpu_write(cart, 0x8000, 0x00);  // back: R0 / R1 again
  EXPECT_EQ(nametable_pages(cart), pages(1, 1, 0, 0));
}

}  // namespace
