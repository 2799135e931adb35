// Register effects of the latch boards, seen through CPU and PPU reads of images whose every byte
// holds its bank number.
#include <gtest/gtest.h>

#include <vector>

#include "mapper/ines_mapper034.h"
#include "mapper/ines_mapper078.h"
#include "mapper/uxrom.h"
#include "test_cart.h"

namespace {

using Pages = std::vector<uint64_t>;
// Each list gives the bank behind the four nametables in address order, $2000, $2400, $2800 and
// $2C00. Horizontal mirroring therefore pairs the first two, and vertical mirroring pairs
// alternate ones.
const Pages kOneScreenA = {0, 0, 0, 0};
const Pages kOneScreenB = {1, 1, 1, 1};
const Pages kHorizontal = {0, 0, 1, 1};
const Pages kVertical = {0, 1, 0, 1};

// Pages are the windows the CPU or PPU sees, not banks in the ROM. In each row the PRG pages times
// their size make 32 KB, and the CHR pages make 8 KB.
struct WindowCase {
  uint16_t mapper;
  uint64_t prg_pages, prg_bank_size;
  uint64_t chr_pages, chr_bank_size;
};

// The PRG / CHR window shapes each board's constructor leaves.
TEST(DiscreteBoards, constructors_leave_their_window_shapes) {
  const WindowCase cases[] = {
      {0, 2, 0x4000, 1, 0x2000},   {2, 2, 0x4000, 1, 0x2000},  {3, 1, 0x8000, 1, 0x2000},
      {7, 1, 0x8000, 1, 0x2000},   {11, 1, 0x8000, 1, 0x2000}, {13, 1, 0x8000, 2, 0x1000},
      {30, 2, 0x4000, 1, 0x2000},  {31, 8, 0x1000, 1, 0x2000}, {34, 1, 0x8000, 1, 0x2000},
      {66, 1, 0x8000, 1, 0x2000},  {71, 2, 0x4000, 1, 0x2000}, {75, 4, 0x2000, 2, 0x1000},
      {78, 2, 0x4000, 1, 0x2000},  {87, 2, 0x4000, 1, 0x2000}, {111, 1, 0x8000, 1, 0x2000},
      {180, 2, 0x4000, 1, 0x2000},
  };
  for (const WindowCase& c : cases) {
    // The same image serves all the boards. Its single CHR bank matters for mapper 34, which then
    // takes the wiring with one 8 KB CHR window instead of two 4 KB ones.
    Cart cart = load_cart(TestImage{.mapper = c.mapper, .prg_banks = 4, .chr_banks = 1});
    EXPECT_EQ(cart.cfg.prg.bankings.size(), c.prg_pages) << c.mapper;
    EXPECT_EQ(cart.cfg.prg.bank_size, c.prg_bank_size) << c.mapper;
    EXPECT_EQ(cart.cfg.chr.bankings.size(), c.chr_pages) << c.mapper;
    EXPECT_EQ(cart.cfg.chr.bank_size, c.chr_bank_size) << c.mapper;
  }
}

TEST(NROM, a_16k_rom_appears_twice) {
  // Units of 256 bytes make the contents vary inside the bank: $9234 reads 12. With one value for
  // the whole 16 KB, any mapping would pass the comparison.
  Cart small = load_cart(TestImage{.mapper = 0, .prg_banks = 1, .prg_unit = 0x100});
  for (uint16_t addr : {0x8000, 0x9234, 0xBFFF})
    EXPECT_EQ(cpu_read(small, addr), cpu_read(small, uint16_t(addr + 0x4000))) << addr;
  Cart full = load_cart(TestImage{.mapper = 0, .prg_banks = 2});
  EXPECT_EQ(cpu_read(full, 0x8000), 0);
  EXPECT_EQ(cpu_read(full, 0xC000), 1);
  cpu_write(full, 0x8000, 1);  // no register: nothing moves
  EXPECT_EQ(cpu_read(full, 0x8000), 0);
}

TEST(UxROM, mapper_2_switches_8000_and_keeps_the_last_bank_at_c000) {
  Cart cart = load_cart(TestImage{.mapper = 2, .prg_banks = 8, .chr_banks = 0});
  // banked_page is the index of the window that switches: 0 is $8000 here, 1 is $C000 on mapper
  // 180.
  EXPECT_EQ(static_cast<UxROM&>(*cart.mapper).banked_page, 0);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  cpu_write(cart, 0x8000, 0x0B);  // 0x0B & 0x0F, masked by 7 banks: bank 3
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  cpu_write(cart, 0xFFFF, 0x15);  // upper bits dropped
  EXPECT_EQ(cpu_read(cart, 0xBFFF), 5);
  EXPECT_EQ(cpu_read(cart, 0xFFFF), 7);
}

TEST(UxROM, mapper_180_switches_c000_and_keeps_bank_0_at_8000) {
  Cart cart = load_cart(TestImage{.mapper = 180, .prg_banks = 8, .chr_banks = 0});
  EXPECT_EQ(static_cast<UxROM&>(*cart.mapper).banked_page, 1);
  // Both windows start on bank 0, so the write of 6 has to move this one and leave the other.
  EXPECT_EQ(cpu_read(cart, 0xC000), 0);
  cpu_write(cart, 0x8000, 6);
  EXPECT_EQ(cpu_read(cart, 0xC000), 6);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
}

// The boards with one latch at $8000-$FFFF: one write from power-on (at either end of the range),
// and the banks the windows show after it. Each image's units are its board's bank sizes, so a read
// names the bank.
struct LatchCase {
  const char* what;
  TestImage image;
  uint16_t addr;
  uint8_t value;
  // Reading both ends tells a single window from a split one: with two fixed 16 KB banks the pair
  // is 0 and 1, while a 32 KB bank gives the same number twice.
  int prg_low, prg_high;  // at $8000 and $FFFF
  int chr_low, chr_high;  // at PPU $0000 and $1FFF
  Pages nametables;
};

TEST(LatchBoards, one_write_selects_the_banks_and_nametables) {
  // prg_banks counts 16 KB and chr_banks 8 KB whatever the unit is. AxROM's 16 banks are thus
  // eight 32 KB units, enough for three bank bits, and CPROM's 2 CHR banks are four 4 KB units.
  const TestImage cnrom{.mapper = 3, .prg_banks = 2, .chr_banks = 4};
  const TestImage axrom{.mapper = 7, .prg_banks = 16, .chr_banks = 0, .prg_unit = 0x8000};
  const TestImage color_dreams{.mapper = 11, .prg_banks = 8, .chr_banks = 16, .prg_unit = 0x8000};
  const TestImage cprom{.mapper = 13, .prg_banks = 2, .chr_banks = 2, .chr_unit = 0x1000};
  const TestImage gxrom{.mapper = 66, .prg_banks = 8, .chr_banks = 4, .prg_unit = 0x8000};
  // The values set bits outside the fields to show the masking. ColorDreams A2 splits into CHR A =
  // 10 and PRG 2, and 07 keeps two PRG bits, giving 3. GxROM C6 has C = 1100 in the high nibble,
  // whose low two bits are 0, and 6 = 0110 below, which leaves CHR 2.
  const LatchCase cases[] = {
      {"CNROM: all 8 bits, masked by 4 banks", cnrom, 0x8000, 0xFF, 0, 1, 3, 3, kHorizontal},
      {"CNROM: PRG stays fixed", cnrom, 0xFFFF, 0x02, 0, 1, 2, 2, kHorizontal},
      {"AxROM: bit 4 is one-screen B", axrom, 0x8000, 0x10, 0, 0, 0, 0, kOneScreenB},
      {"AxROM: three PRG bits", axrom, 0xFFFF, 0x07, 7, 7, 0, 0, kOneScreenA},
      {"ColorDreams: PRG low bits, CHR high nibble", color_dreams, 0x8000, 0xA2, 2, 2, 10, 10,
       kHorizontal},
      {"ColorDreams: PRG bits are two wide", color_dreams, 0xFFFF, 0x07, 3, 3, 0, 0, kHorizontal},
      {"CPROM: only the upper 4 KB switches", cprom, 0x8000, 0x06, 0, 1, 0, 2, kHorizontal},
      {"CPROM: two bits", cprom, 0xFFFF, 0x03, 0, 1, 0, 3, kHorizontal},
      {"GxROM: PRG high nibble, CHR low bits", gxrom, 0x8000, 0x31, 3, 3, 1, 1, kHorizontal},
      {"GxROM: both fields two bits wide", gxrom, 0xFFFF, 0xC6, 0, 0, 2, 2, kHorizontal},
  };
  for (const LatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading a new cart per case keeps each result the effect of a single write.
    Cart cart = load_cart(c.image);
    cpu_write(cart, c.addr, c.value);
    EXPECT_EQ(cpu_read(cart, 0x8000), c.prg_low);
    EXPECT_EQ(cpu_read(cart, 0xFFFF), c.prg_high);
    EXPECT_EQ(ppu_read(cart, 0x0000), c.chr_low);
    EXPECT_EQ(ppu_read(cart, 0x1FFF), c.chr_high);
    EXPECT_EQ(nametable_banks(cart), c.nametables);
  }
}

TEST(UNROM512, one_register_sets_prg_and_chr) {
  Cart cart = load_cart(TestImage{.mapper = 30, .prg_banks = 32, .chr_banks = 4});
  // The $C000 window holds the last of the 32 banks, and the final check shows that neither write
  // moved it.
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
  // flags6 01 is vertical mirroring and 08 the four-screen flag; with neither set the board is
  // horizontal.
  const Case cases[] = {
      {0x00, kHorizontal, kHorizontal},
      {0x01, kVertical, kVertical},
      {0x08, kOneScreenB, kOneScreenA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags6));
    Cart cart = load_cart({.mapper = 30, .prg_banks = 32, .chr_banks = 4, .flags6 = c.flags6});
    // The two values differ in bit 7 alone. The PRG check proves that the register took the write
    // even where the nametables do not move.
    cpu_write(cart, 0x8000, 0x85);
    EXPECT_EQ(nametable_banks(cart), c.with_bit7);
    EXPECT_EQ(cpu_read(cart, 0x8000), 5);
    cpu_write(cart, 0x8000, 0x05);
    EXPECT_EQ(nametable_banks(cart), c.without_bit7);
  }
}

TEST(INesMapper031, each_5000_register_sets_one_4k_page) {
  // Four 16 KB banks make sixteen 4 KB ones. At power-on the last page shows bank 15, so the CPU
  // finds its vectors, while $8000 and $E000 show bank 0.
  Cart cart = load_cart(TestImage{.mapper = 31, .prg_banks = 4, .prg_unit = 0x1000});
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(cpu_read(cart, 0xEFFF), 0);
  EXPECT_EQ(cpu_read(cart, 0xF000), 15);
  // The low three address bits pick the page, so $5003 sets page 3 at $B000, and $5FF8 below comes
  // back to page 0.
  cpu_write(cart, 0x5003, 5);
  EXPECT_EQ(cpu_read(cart, 0xB000), 5);
  // 19 hex is 25, and 25 AND 15 = 9.
  cpu_write(cart, 0x5FF8, 0x19);  // page 0, bank 0x19 masked by 15 banks
  EXPECT_EQ(cpu_read(cart, 0x8000), 9);
  cpu_write(cart, 0x4FFF, 3);  // below the register range
  EXPECT_EQ(cpu_read(cart, 0xF000), 15);
  // The registers cannot be read back; the address gives FF.
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
}

TEST(INesMapper034, header_submapper_0_picks_the_wiring_by_chr_size) {
  // Two CHR banks, 16 KB, are more than BNROM's single 8 KB, so the board takes submapper 1 and
  // two 4 KB CHR windows.
  Cart nina = load_cart(TestImage{.mapper = 34, .prg_banks = 4, .chr_banks = 2});
  EXPECT_EQ(static_cast<INesMapper034&>(*nina.mapper).submapper, 1);
  EXPECT_EQ(nina.cfg.chr.bankings.size(), 2u);
  cpu_write(nina, 0x8000, 1);  // NINA-001 has no register there
  EXPECT_EQ(cpu_read(nina, 0x8000), 0);

  Cart bnrom = load_cart(TestImage{.mapper = 34, .prg_banks = 4, .chr_banks = 1});
  EXPECT_EQ(static_cast<INesMapper034&>(*bnrom.mapper).submapper, 2);
  // The image has two 32 KB banks, so 05 is cut to bank 1.
  cpu_write(bnrom, 0x8000, 0x05);
  EXPECT_EQ(cpu_read(bnrom, 0x8000), 2);  // 32 KB bank 1 starts at 16 KB bank 2
}

// NINA-001's registers share their addresses with PRG-RAM: the bus stores the byte in SRAM and
// also hands it to the board's write.
TEST(INesMapper034, nina_registers_at_7ffd_to_7fff) {
  Cart cart =
      load_cart(TestImage{.mapper = 34, .prg_banks = 4, .chr_banks = 4, .chr_unit = 0x1000});
  // These writes go straight to the board, so the test sees the registers without the SRAM side of
  // the bus.
  cart.mapper->write(cart.cfg, 0x7FFE, 0x05);
  EXPECT_EQ(ppu_read(cart, 0x0000), 5);
  cart.mapper->write(cart.cfg, 0x7FFF, 0x17);  // four bits
  EXPECT_EQ(ppu_read(cart, 0x1000), 7);
  // PRG is in 16 KB units here, so 32 KB bank 1 reads as 2.
  cart.mapper->write(cart.cfg, 0x7FFD, 0x01);
  EXPECT_EQ(cpu_read(cart, 0x8000), 2);
  // A 0 would bring PRG back to bank 0 if this address were decoded, so the unchanged 2 shows that
  // it is not.
  cart.mapper->write(cart.cfg, 0x7FFC, 0x00);  // not a register
  EXPECT_EQ(cpu_read(cart, 0x8000), 2);
}

TEST(INesMapper034, other_submappers_switch_nothing) {
  // The NES 2.0 header names submapper 3 outright, so the choice by CHR size does not apply,
  // although the board still has two CHR windows.
  Cart cart = load_cart(
      TestImage{.mapper = 34, .prg_banks = 4, .chr_banks = 4, .nes2 = true, .submapper = 3});
  EXPECT_EQ(cart.cfg.chr.bankings.size(), 2u);
  // The value 1 would show as a changed bank at whichever register answered.
  for (uint16_t addr : {0x7FFD, 0x7FFE, 0x8000}) cart.mapper->write(cart.cfg, addr, 1);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0);
}

TEST(Codemasters, only_9000_and_c000_ranges_are_registers) {
  Cart cart = load_cart(TestImage{.mapper = 71, .prg_banks = 8, .chr_banks = 0});
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  // The starting layout is saved and compared later, so the test does not depend on which one the
  // header gives.
  Pages power_on = nametable_banks(cart);
  // 13 carries a bank number and bit 4 together, so a wrongly decoded address would show up in PRG
  // or in the nametables.
  cpu_write(cart, 0x8000, 0x13);
  cpu_write(cart, 0xA000, 0x13);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(nametable_banks(cart), power_on);
  cpu_write(cart, 0xC000, 0x03);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  // Bit 4 picks the screen, and the PRG bank chosen at $C000 must survive the write.
  cpu_write(cart, 0x9000, 0x10);
  EXPECT_EQ(nametable_banks(cart), kOneScreenB);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  cpu_write(cart, 0x9FFF, 0x00);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
}

TEST(VRC1, prg_pages_and_mirroring) {
  Cart cart =
      load_cart(TestImage{.mapper = 75, .prg_banks = 8, .chr_banks = 16, .prg_unit = 0x2000});
  EXPECT_EQ(cpu_read(cart, 0xE000), 15);
  // Eight 16 KB banks are sixteen 8 KB ones, so four bits count and 13 selects bank 3.
  cpu_write(cart, 0x8000, 0x13);
  cpu_write(cart, 0xA000, 0x04);
  cpu_write(cart, 0xC000, 0x05);
  // If $B000 or $D000 were decoded as a mirror of a PRG register, a window would show bank 9.
  cpu_write(cart, 0xB000, 0x09);  // not decoded
  cpu_write(cart, 0xD000, 0x09);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(cpu_read(cart, 0xA000), 4);
  EXPECT_EQ(cpu_read(cart, 0xC000), 5);
  EXPECT_EQ(cpu_read(cart, 0xE000), 15);
  // Bit 0 set means horizontal here, clear means vertical.
  cpu_write(cart, 0x9000, 0x01);
  EXPECT_EQ(nametable_banks(cart), kHorizontal);
  cpu_write(cart, 0x9000, 0x00);
  EXPECT_EQ(nametable_banks(cart), kVertical);
}

// $9000 bits 1 and 2 are bit 4 of the two CHR banks; $E000 / $F000 set bits 0-3 and keep it.
TEST(VRC1, chr_banks_take_bit_4_from_9000_and_the_rest_from_e000_f000) {
  // Sixteen 8 KB CHR banks give 32 units of 4 KB, so all five bank bits can be told apart.
  Cart cart =
      load_cart(TestImage{.mapper = 75, .prg_banks = 2, .chr_banks = 16, .chr_unit = 0x1000});
  cpu_write(cart, 0xE000, 0x03);
  cpu_write(cart, 0xF000, 0x1A);  // bit 4 of the value is not wired
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x03);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x0A);
  cpu_write(cart, 0x9000, 0x02);  // page 0 high, page 1 low
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x13);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x0A);
  // 04 sets page 1's high bit and clears page 0's, so 13 falls back to 03 while 0A rises to 1A;
  // the low four bits are kept on both pages.
  cpu_write(cart, 0x9000, 0x04);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x03);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x1A);
  // Now the high bits come first and the low ones after, to show that $E000 and $F000 keep bit 4:
  // 10 + 01 = 11 and 10 + 0F = 1F.
  cpu_write(cart, 0x9000, 0x06);
  cpu_write(cart, 0xE000, 0x01);
  cpu_write(cart, 0xF000, 0x0F);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0x11);
  EXPECT_EQ(ppu_read(cart, 0x1000), 0x1F);
}

TEST(INesMapper078, one_screen_wiring) {
  Cart cart = load_cart(TestImage{.mapper = 78, .prg_banks = 8, .chr_banks = 16});
  EXPECT_FALSE(static_cast<INesMapper078&>(*cart.mapper).uses_hv_mirroring);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  // Bit 3 alone picks the screen on this wiring.
  cpu_write(cart, 0x8000, 0x08);
  EXPECT_EQ(nametable_banks(cart), kOneScreenB);
  cpu_write(cart, 0x8000, 0x00);
  EXPECT_EQ(nametable_banks(cart), kOneScreenA);
  // A5 has bit 3 clear: its low three bits give PRG 5 and its high nibble CHR 10.
  cpu_write(cart, 0x8000, 0xA5);
  EXPECT_EQ(cpu_read(cart, 0x8000), 5);
  EXPECT_EQ(ppu_read(cart, 0x0000), 10);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
}

TEST(INesMapper078, horizontal_vertical_wiring_from_alt_bit_or_submapper_3) {
  // Either header is enough by itself: the four-screen flag in flags6, or NES 2.0 submapper 3.
  const TestImage images[] = {
      {.mapper = 78, .prg_banks = 8, .chr_banks = 16, .flags6 = 0x08},
      {.mapper = 78, .prg_banks = 8, .chr_banks = 16, .nes2 = true, .submapper = 3},
  };
  for (const TestImage& image : images) {
    Cart cart = load_cart(image);
    EXPECT_TRUE(static_cast<INesMapper078&>(*cart.mapper).uses_hv_mirroring);
    EXPECT_EQ(nametable_banks(cart), kHorizontal);
    // The same bit 3 now chooses vertical over horizontal, where the other wiring chose between
    // the two single screens.
    cpu_write(cart, 0x8000, 0x08);
    EXPECT_EQ(nametable_banks(cart), kVertical);
    cpu_write(cart, 0x8000, 0x00);
    EXPECT_EQ(nametable_banks(cart), kHorizontal);
  }
}

// The register answers at $6000-$7FFF, where the board has no RAM.
TEST(INesMapper087, register_at_6000_with_chr_bank_bits_swapped) {
  Cart cart = load_cart(TestImage{.mapper = 87, .prg_banks = 1, .chr_banks = 4});
  // Bit 0 of the value becomes bit 1 of the bank and the reverse, so 01 selects 2 and 02 selects
  // 1, while 03 and 00 look the same either way.
  const std::pair<uint8_t, uint8_t> cases[] = {{0x01, 2}, {0x02, 1}, {0x03, 3}, {0x00, 0}};
  for (auto [value, bank] : cases) {
    cpu_write(cart, 0x6000, value);
    EXPECT_EQ(ppu_read(cart, 0x0000), bank) << int(value);
  }
  cpu_write(cart, 0x7FFF, 0x02);
  EXPECT_EQ(ppu_read(cart, 0x0000), 1);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0xFF) << "no PRG-RAM behind the register";
  // 03 would select bank 3 if either address reached the register, so the bank must still be the 1
  // written at $7FFF.
  cpu_write(cart, 0x8000, 0x03);  // PRG-ROM: no register there
  cpu_write(cart, 0x5000, 0x03);
  EXPECT_EQ(ppu_read(cart, 0x0000), 1);
  EXPECT_EQ(cpu_read(cart, 0xC000), cpu_read(cart, 0x8000));  // 16 KB PRG appears twice
}

}  // namespace
