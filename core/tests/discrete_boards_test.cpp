// Register effects of the latch boards, seen through CPU and PPU reads of images whose every byte
// holds its bank number.
#include <gtest/gtest.h>

#include <vector>

#include "cart_probe.h"
#include "mapper/ines_mapper034.h"
#include "mapper/ines_mapper078.h"
#include "mapper/uxrom.h"
#include "test_image.h"

namespace {

using Pages = std::vector<uint64_t>;
const Pages kOneScreenA = {0, 0, 0, 0};
const Pages kOneScreenB = {1, 1, 1, 1};
const Pages kHorizontal = {0, 0, 1, 1};
const Pages kVertical = {0, 1, 0, 1};

TEST(NROM, a_16k_rom_appears_twice) {
  Cart small = load_cart(ImageSpec{.mapper = 0, .prg_banks = 1, .prg_unit = 0x100});
  for (uint16_t addr : {0x8000, 0x9234, 0xBFFF})
    EXPECT_EQ(cpu_read(small, addr), cpu_read(small, uint16_t(addr + 0x4000))) << addr;
  Cart full = load_cart(ImageSpec{.mapper = 0, .prg_banks = 2});
  EXPECT_EQ(cpu_read(full, 0x8000), 0);
  EXPECT_EQ(cpu_read(full, 0xC000), 1);
  cpu_write(full, 0x8000, 1);  // no register: nothing moves
  EXPECT_EQ(cpu_read(full, 0x8000), 0);
}

TEST(UxROM, mapper_2_switches_8000_and_keeps_the_last_bank_at_c000) {
  Cart cart = load_cart(ImageSpec{.mapper = 2, .prg_banks = 8, .chr_banks = 0});
  EXPECT_EQ(static_cast<UxROM&>(*cart.mapper).banked_page, 0);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  cpu_write(cart, 0x8000, 0x0B);  // 0x0B & 0x0F, masked by 7 banks: bank 3
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  cpu_write(cart, 0xFFFF, 0x15);  // upper bits dropped
  EXPECT_EQ(cpu_read(cart, 0xBFFF), 5);
  EXPECT_EQ(cpu_read(cart, 0xFFFF), 7);
}

TEST(UxROM, mapper_180_switches_c000_and_keeps_bank_0_at_8000) {
  Cart cart = load_cart(ImageSpec{.mapper = 180, .prg_banks = 8, .chr_banks = 0});
  EXPECT_EQ(static_cast<UxROM&>(*cart.mapper).banked_page, 1);
  EXPECT_EQ(cpu_read(cart, 0xC000), 0);
  cpu_write(cart, 0x8000, 6);
  EXPECT_EQ(cpu_read(cart, 0xC000), 6);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
}

TEST(CNROM, register_selects_the_chr_bank_masked_by_its_count) {
  Cart cart = load_cart(ImageSpec{.mapper = 3, .prg_banks = 2, .chr_banks = 4});
  cpu_write(cart, 0x8000, 0xFF);
  EXPECT_EQ(ppu_read(cart, 0x0000), 3);
  cpu_write(cart, 0xC000, 0x02);
  EXPECT_EQ(ppu_read(cart, 0x1FFF), 2);
  EXPECT_EQ(cpu_read(cart, 0xC000), 1);  // PRG stays fixed
}

TEST(AxROM, register_selects_32k_bank_and_one_screen_nametable) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 7, .prg_banks = 16, .chr_banks = 0, .prg_unit = 0x8000});
  cpu_write(cart, 0x8000, 0x10);
  EXPECT_EQ(cpu_read(cart, 0xFFFF), 0);
  EXPECT_EQ(nametable_banks(cart), kOneScreenB);
  cpu_write(cart, 0x8000, 0x07);
  EXPECT_EQ(cpu_read(cart, 0x8000), 7);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
}

TEST(ColorDreams, low_bits_select_prg_and_high_nibble_chr) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 11, .prg_banks = 8, .chr_banks = 16, .prg_unit = 0x8000});
  cpu_write(cart, 0x8000, 0xA2);
  EXPECT_EQ(cpu_read(cart, 0x8000), 2);
  EXPECT_EQ(ppu_read(cart, 0x0000), 10);
  cpu_write(cart, 0x8000, 0x07);  // PRG bits are two wide
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0);
}

TEST(CPROM, register_switches_only_the_upper_4k) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 13, .prg_banks = 2, .chr_banks = 2, .chr_unit = 0x1000});
  cpu_write(cart, 0x8000, 0x06);
  EXPECT_EQ(ppu_read(cart, 0x1000), 2);
  EXPECT_EQ(ppu_read(cart, 0x0FFF), 0);
  cpu_write(cart, 0x8000, 0x03);
  EXPECT_EQ(ppu_read(cart, 0x1FFF), 3);
}

TEST(UNROM512, one_register_sets_prg_and_chr) {
  Cart cart = load_cart(ImageSpec{.mapper = 30, .prg_banks = 32, .chr_banks = 4});
  EXPECT_EQ(cpu_read(cart, 0xC000), 31);
  cpu_write(cart, 0x8000, 0x65);  // 0 11 00101
  EXPECT_EQ(cpu_read(cart, 0x8000), 5);
  EXPECT_EQ(ppu_read(cart, 0x0000), 3);
  cpu_write(cart, 0x8000, 0x3F);  // 0 01 11111
  EXPECT_EQ(cpu_read(cart, 0x8000), 31);
  EXPECT_EQ(ppu_read(cart, 0x0000), 1);
  EXPECT_EQ(cpu_read(cart, 0xC000), 31);
}

// Bit 7 switches one-screen mirroring only on boards whose header sets the four-screen flag;
// a board with soldered mirroring keeps it through every write.
TEST(UNROM512, bit_7_selects_one_screen_only_when_the_header_asks_for_it) {
  struct Case {
    uint8_t flags6;
    Pages with_bit7, without_bit7;
  };
  const Case cases[] = {
      {0x00, kHorizontal, kHorizontal},
      {0x01, kVertical, kVertical},
      {0x08, kOneScreenB, kOneScreenA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags6));
    Cart cart = load_cart({.mapper = 30, .prg_banks = 32, .chr_banks = 4, .flags6 = c.flags6});
    cpu_write(cart, 0x8000, 0x85);
    EXPECT_EQ(nametable_banks(cart), c.with_bit7);
    EXPECT_EQ(cpu_read(cart, 0x8000), 5);
    cpu_write(cart, 0x8000, 0x05);
    EXPECT_EQ(nametable_banks(cart), c.without_bit7);
  }
}

TEST(INesMapper031, each_5000_register_sets_one_4k_page) {
  Cart cart = load_cart(ImageSpec{.mapper = 31, .prg_banks = 4, .prg_unit = 0x1000});
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(cpu_read(cart, 0xEFFF), 0);
  EXPECT_EQ(cpu_read(cart, 0xF000), 15);
  cpu_write(cart, 0x5003, 5);
  EXPECT_EQ(cpu_read(cart, 0xB000), 5);
  cpu_write(cart, 0x5FF8, 0x19);  // page 0, bank 0x19 masked by 15 banks
  EXPECT_EQ(cpu_read(cart, 0x8000), 9);
  cpu_write(cart, 0x4FFF, 3);  // below the register range
  EXPECT_EQ(cpu_read(cart, 0xF000), 15);
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
}

TEST(INesMapper034, header_submapper_0_picks_the_wiring_by_chr_size) {
  Cart nina = load_cart(ImageSpec{.mapper = 34, .prg_banks = 4, .chr_banks = 2});
  EXPECT_EQ(static_cast<INesMapper034&>(*nina.mapper).submapper, 1);
  EXPECT_EQ(nina.cfg.chr.bankings.size(), 2u);
  cpu_write(nina, 0x8000, 1);  // NINA-001 has no register there
  EXPECT_EQ(cpu_read(nina, 0x8000), 0);

  Cart bnrom = load_cart(ImageSpec{.mapper = 34, .prg_banks = 4, .chr_banks = 1});
  EXPECT_EQ(static_cast<INesMapper034&>(*bnrom.mapper).submapper, 2);
  cpu_write(bnrom, 0x8000, 0x05);
  EXPECT_EQ(cpu_read(bnrom, 0x8000), 2);  // 32 KB bank 1 starts at 16 KB bank 2
}

// NINA-001's registers share their addresses with PRG-RAM: the bus stores the byte in SRAM and
// also hands it to the board's write.
TEST(INesMapper034, nina_registers_at_7ffd_to_7fff) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 34, .prg_banks = 4, .chr_banks = 4, .chr_unit = 0x1000});
  cart.mapper->write(cart.cfg, 0x7FFE, 0x05);
  EXPECT_EQ(ppu_read(cart, 0x0000), 5);
  cart.mapper->write(cart.cfg, 0x7FFF, 0x17);  // four bits
  EXPECT_EQ(ppu_read(cart, 0x1000), 7);
  cart.mapper->write(cart.cfg, 0x7FFD, 0x01);
  EXPECT_EQ(cpu_read(cart, 0x8000), 2);
  cart.mapper->write(cart.cfg, 0x7FFC, 0x00);  // not a register
  EXPECT_EQ(cpu_read(cart, 0x8000), 2);
}

TEST(INesMapper034, other_submappers_switch_nothing) {
  Cart cart = load_cart(
      ImageSpec{.mapper = 34, .prg_banks = 4, .chr_banks = 4, .nes2 = true, .submapper = 3});
  EXPECT_EQ(cart.cfg.chr.bankings.size(), 2u);
  for (uint16_t addr : {0x7FFD, 0x7FFE, 0x8000}) cart.mapper->write(cart.cfg, addr, 1);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0);
}

TEST(GxROM, high_nibble_selects_prg_and_low_bits_chr) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 66, .prg_banks = 8, .chr_banks = 4, .prg_unit = 0x8000});
  cpu_write(cart, 0x8000, 0x31);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(ppu_read(cart, 0x0000), 1);
  cpu_write(cart, 0x8000, 0xC6);  // both fields two bits wide
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(ppu_read(cart, 0x0000), 2);
}

TEST(Codemasters, only_9000_and_c000_ranges_are_registers) {
  Cart cart = load_cart(ImageSpec{.mapper = 71, .prg_banks = 8, .chr_banks = 0});
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  Pages power_on = nametable_banks(cart);
  cpu_write(cart, 0x8000, 0x13);
  cpu_write(cart, 0xA000, 0x13);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(nametable_banks(cart), power_on);
  cpu_write(cart, 0xC000, 0x03);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  cpu_write(cart, 0x9000, 0x10);
  EXPECT_EQ(nametable_banks(cart), kOneScreenB);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  cpu_write(cart, 0x9FFF, 0x00);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
}

TEST(VRC1, prg_pages_and_mirroring) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 75, .prg_banks = 8, .chr_banks = 16, .prg_unit = 0x2000});
  EXPECT_EQ(cpu_read(cart, 0xE000), 15);
  cpu_write(cart, 0x8000, 0x13);
  cpu_write(cart, 0xA000, 0x04);
  cpu_write(cart, 0xC000, 0x05);
  cpu_write(cart, 0xB000, 0x09);  // not decoded
  cpu_write(cart, 0xD000, 0x09);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(cpu_read(cart, 0xA000), 4);
  EXPECT_EQ(cpu_read(cart, 0xC000), 5);
  EXPECT_EQ(cpu_read(cart, 0xE000), 15);
  cpu_write(cart, 0x9000, 0x01);
  EXPECT_EQ(nametable_banks(cart), kHorizontal);
  cpu_write(cart, 0x9000, 0x00);
  EXPECT_EQ(nametable_banks(cart), kVertical);
}

// $9000 bits 1 and 2 are bit 4 of the two CHR banks; $E000 / $F000 set bits 0-3 and keep it.
TEST(VRC1, chr_banks_take_bit_4_from_9000_and_the_rest_from_e000_f000) {
  Cart cart =
      load_cart(ImageSpec{.mapper = 75, .prg_banks = 2, .chr_banks = 16, .chr_unit = 0x1000});
  cpu_write(cart, 0xE000, 0x03);
  cpu_write(cart, 0xF000, 0x1A);  // bit 4 of the value is not wired
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x03);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x0A);
  cpu_write(cart, 0x9000, 0x02);  // page 0 high, page 1 low
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x13);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x0A);
  cpu_write(cart, 0x9000, 0x04);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x03);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x1A);
  cpu_write(cart, 0x9000, 0x06);
  cpu_write(cart, 0xE000, 0x01);
  cpu_write(cart, 0xF000, 0x0F);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x11);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x1F);
}

TEST(INesMapper078, one_screen_wiring) {
  Cart cart = load_cart(ImageSpec{.mapper = 78, .prg_banks = 8, .chr_banks = 16});
  EXPECT_FALSE(static_cast<INesMapper078&>(*cart.mapper).uses_hv_mirroring);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  cpu_write(cart, 0x8000, 0x08);
  EXPECT_EQ(nametable_banks(cart), kOneScreenB);
  cpu_write(cart, 0x8000, 0x00);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
  cpu_write(cart, 0x8000, 0xA5);
  EXPECT_EQ(cpu_read(cart, 0x8000), 5);
  EXPECT_EQ(ppu_read(cart, 0x0000), 10);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
}

TEST(INesMapper078, horizontal_vertical_wiring_from_alt_bit_or_submapper_3) {
  const ImageSpec specs[] = {
      {.mapper = 78, .prg_banks = 8, .chr_banks = 16, .flags6 = 0x08},
      {.mapper = 78, .prg_banks = 8, .chr_banks = 16, .nes2 = true, .submapper = 3},
  };
  for (const ImageSpec& spec : specs) {
    Cart cart = load_cart(spec);
    EXPECT_TRUE(static_cast<INesMapper078&>(*cart.mapper).uses_hv_mirroring);
    EXPECT_EQ(nametable_banks(cart), kHorizontal);
    cpu_write(cart, 0x8000, 0x08);
    EXPECT_EQ(nametable_banks(cart), kVertical);
    cpu_write(cart, 0x8000, 0x00);
    EXPECT_EQ(nametable_banks(cart), kHorizontal);
  }
}

// The register answers at $6000-$7FFF, where the board has no RAM.
TEST(INesMapper087, register_at_6000_with_chr_bank_bits_swapped) {
  Cart cart = load_cart(ImageSpec{.mapper = 87, .prg_banks = 1, .chr_banks = 4});
  const std::pair<uint8_t, uint8_t> cases[] = {{0x01, 2}, {0x02, 1}, {0x03, 3}, {0x00, 0}};
  for (auto [value, bank] : cases) {
    cpu_write(cart, 0x6000, value);
    EXPECT_EQ(ppu_read(cart, 0x0000), bank) << int(value);
  }
  cpu_write(cart, 0x7FFF, 0x02);
  EXPECT_EQ(ppu_read(cart, 0x0000), 1);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0xFF) << "no PRG-RAM behind the register";
  cpu_write(cart, 0x8000, 0x03);  // PRG-ROM: no register there
  cpu_write(cart, 0x5000, 0x03);
  EXPECT_EQ(ppu_read(cart, 0x0000), 1);
  EXPECT_EQ(cpu_read(cart, 0xC000), cpu_read(cart, 0x8000));  // 16 KB PRG appears twice
}

}  // namespace
