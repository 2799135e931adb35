// Register decoding, bank layout and mirroring of the 8 KB PRG / 1 KB CHR boards, seen through
// CPU and PPU reads of images whose every byte holds its 8 KB PRG or 1 KB CHR bank number.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "test_cart.h"

namespace {

using Pages = std::vector<uint64_t>;
const Pages kVertical = {0, 1, 0, 1};
const Pages kHorizontal = {0, 0, 1, 1};
const Pages kOneScreenA = {0, 0, 0, 0};
const Pages kOneScreenB = {1, 1, 1, 1};

// 256 KB of PRG (32 banks of 8 KB) and 128 KB of CHR-ROM (128 banks of 1 KB); vertical in the
// header where asked, so a board's own mirroring shows.
TestImage image(uint16_t mapper, uint8_t submapper = 0, uint8_t flags6 = 0) {
  return {.mapper = mapper,
          .prg_banks = 16,
          .chr_banks = 16,
          .flags6 = flags6,
          .nes2 = submapper != 0,
          .submapper = submapper,
          .prg_unit = 0x2000,
          .chr_unit = 0x400};
}

struct BankCase {
  std::string name;
  TestImage image;
  CpuWrites writes;
  std::array<int, 4> prg;
  std::array<int, 8> chr;
  Pages nametables;
};

TEST(BankedAsicBoards, registers_switch_prg_chr_and_mirroring) {
  const BankCase cases[] = {
      // Nibble pairs: $8000 low / $8001 high; $8004 is $8000 again (address AND $F003).
      {"18 nibbles and mirrors",
       image(18),
       {{0x8000, 0x03},
        {0x8001, 0x01},
        {0x8004, 0x0F},
        {0x8002, 0x05},
        {0x9000, 0x02},
        {0x9001, 0x01},
        {0xA000, 0x07},
        {0xA001, 0x01},
        {0xD003, 0x02},
        {0xD002, 0x19},
        {0xB002, 0xF4},
        {0xF002, 0x03}},
       {31, 5, 18, 31},
       {23, 0, 0, 4, 0, 0, 0, 41},
       kOneScreenB},
      {"18 power-up", image(18), {}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, kHorizontal},
      // $87FF is the register of $8000; the 163's registers at $C800-$DFFF and $F800 are absent.
      {"210.2 banks",
       image(210, 2),
       {{0x8000, 0x05},
        {0x87FF, 0x06},
        {0xB800, 0x09},
        {0xE000, 0xC3},
        {0xE800, 0x04},
        {0xF000, 0x07},
        {0xC800, 0x11},
        {0xF800, 0x12},
        {0xD800, 0x01}},
       {3, 4, 7, 31},
       {6, 0, 0, 0, 0, 0, 0, 9},
       kHorizontal},
      // The 175 ignores the mirroring bits: the header's vertical stays.
      {"210.1 keeps the header's mirroring",
       image(210, 1, 0x01),
       {{0xE000, 0xC2}, {0xA000, 0x21}},
       {2, 0, 0, 31},
       {0, 0, 0, 0, 33, 0, 0, 0},
       kVertical},
      // 2 KB registers count in 2 KB units; $8000 bit 6 is the mirroring.
      {"33",
       image(33, 0, 0x01),
       {{0x8000, 0x41},
        {0x8001, 0x02},
        {0x8002, 0x03},
        {0x8003, 0x04},
        {0xA000, 0x0A},
        {0xA001, 0x0B},
        {0xA002, 0x0C},
        {0xA003, 0x0D},
        {0xC000, 0x05}},
       {1, 2, 30, 31},
       {6, 7, 8, 9, 10, 11, 12, 13},
       kHorizontal},
      // No mirroring bit at $8000 on 48: $E000 bit 6 has it.
      {"48 $8000",
       image(48, 0, 0x01),
       {{0x8000, 0x41}, {0x8001, 0x02}, {0x8002, 0x03}, {0xA003, 0x0D}},
       {1, 2, 30, 31},
       {6, 7, 0, 0, 0, 0, 0, 13},
       kVertical},
      {"48 $E000", image(48, 0, 0x01), {{0xE000, 0x40}}, {0, 0, 30, 31}, {}, kHorizontal},
      {"32 mode 0",
       image(32),
       {{0x8000, 0x05}, {0xA000, 0x06}, {0xB003, 0x09}, {0x9000, 0x00}},
       {5, 6, 30, 31},
       {0, 0, 0, 9, 0, 0, 0, 0},
       kVertical},
      {"32 mode 1",
       image(32),
       {{0x8000, 0x05}, {0xA000, 0x06}, {0x9FFF, 0x03}},
       {30, 6, 5, 31},
       {},
       kHorizontal},
      {"32.1 ignores $9000",
       image(32, 1),
       {{0x8000, 0x05}, {0xA000, 0x06}, {0x9000, 0x03}},
       {5, 6, 30, 31},
       {},
       kOneScreenA},
      // Power-up $00 / $01 / $FE: the games depend on them.
      {"65 power-up", image(65), {}, {0, 1, 30, 31}, {}, kHorizontal},
      {"65",
       image(65),
       {{0x8000, 0x04},
        {0xA000, 0x05},
        {0xC000, 0x06},
        {0xB007, 0x09},
        {0xB000, 0x02},
        {0x9001, 0x80}},
       {4, 5, 6, 31},
       {2, 0, 0, 0, 0, 0, 0, 9},
       kHorizontal},
      {"65 one-screen", image(65, 0, 0x01), {{0x9001, 0x40}}, {0, 1, 30, 31}, {}, kOneScreenA},
      {"65 vertical", image(65), {{0x9001, 0x00}}, {0, 1, 30, 31}, {}, kVertical},
      // From $7EF6 up A0 is ignored; $7EF0 / $7EF1 are 2 KB registers in 1 KB units.
      {"80",
       image(80),
       {{0x7EFB, 0x04},
        {0x7EFC, 0x05},
        {0x7EFF, 0x06},
        {0x7EF0, 0x0B},
        {0x7EF1, 0x04},
        {0x7EF2, 0x14},
        {0x7EF3, 0x15},
        {0x7EF4, 0x16},
        {0x7EF5, 0x17},
        {0x7EF7, 0x01}},
       {4, 5, 6, 31},
       {10, 11, 4, 5, 20, 21, 22, 23},
       kVertical},
      // 207: bit 7 of the 2 KB registers picks the nametable page, CHR sees bits 6-0.
      {"207",
       image(207, 0, 0x01),
       {{0x7EF0, 0x84}, {0x7EF1, 0x02}, {0x7EF6, 0x00}},
       {0, 0, 0, 31},
       {4, 5, 2, 3, 0, 0, 0, 0},
       {1, 1, 0, 0}},
      {"207 other half", image(207), {{0x7EF0, 0x00}, {0x7EF1, 0x80}}, {}, {}, {0, 0, 1, 1}},
      // 82: PRG values in bits 7-2; $7EF6 bit 1 swaps the CHR halves, bit 0 the mirroring.
      {"82",
       image(82),
       {{0x7EFA, 0x04},
        {0x7EFB, 0x0B},
        {0x7EFC, 0x0C},
        {0x7EF0, 0x04},
        {0x7EF1, 0x06},
        {0x7EF2, 0x0A},
        {0x7EF3, 0x0B},
        {0x7EF4, 0x0C},
        {0x7EF5, 0x0D},
        {0x7EF6, 0x03}},
       {1, 2, 3, 31},
       {10, 11, 12, 13, 4, 5, 6, 7},
       kVertical},
      {"82 swapped before the writes",
       image(82),
       {{0x7EF6, 0x02}, {0x7EF0, 0x04}, {0x7EF5, 0x0D}, {0x7EF6, 0x00}},
       {0, 0, 0, 31},
       {4, 5, 0, 0, 0, 0, 0, 13},
       kHorizontal},
      // RAMBO-1: R15 is the third switchable PRG page; P moves it to $8000.
      {"64 P = 0",
       image(64),
       {{0x8000, 0x0F},
        {0x8001, 0x03},
        {0x8000, 0x06},
        {0x8001, 0x04},
        {0x8000, 0x07},
        {0x8001, 0x05},
        {0xA000, 0x01}},
       {4, 5, 3, 31},
       {0, 1, 0, 1, 0, 0, 0, 0},
       kHorizontal},
      {"64 P = 1",
       image(64),
       {{0x8000, 0x0F},
        {0x8001, 0x03},
        {0x8000, 0x06},
        {0x8001, 0x04},
        {0x8000, 0x47},
        {0x8001, 0x05}},
       {3, 4, 5, 31},
       {},
       kHorizontal},
      // K = 1: R0, R8, R1, R9 are four 1 KB pages; C = 1 swaps the halves.
      {"64 K = 1, C = 1",
       image(64),
       {{0x8000, 0x20},
        {0x8001, 1},
        {0x8000, 0x28},
        {0x8001, 2},
        {0x8000, 0x21},
        {0x8001, 3},
        {0x8000, 0x29},
        {0x8001, 4},
        {0x8000, 0x22},
        {0x8001, 5},
        {0x8000, 0x23},
        {0x8001, 6},
        {0x8000, 0x24},
        {0x8001, 7},
        {0x8000, 0x25},
        {0x8001, 8},
        {0x8000, 0xA0}},
       {},
       {5, 6, 7, 8, 1, 2, 3, 4},
       {}},
      {"64 K = 0",
       image(64),
       {{0x8000, 0x20},
        {0x8001, 1},
        {0x8000, 0x28},
        {0x8001, 2},
        {0x8000, 0x21},
        {0x8001, 3},
        {0x8000, 0x02},
        {0x8001, 5},
        {0x8000, 0x00}},
       {},
       {0, 1, 2, 3, 5, 0, 0, 0},
       {}},
  };
  for (const BankCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = load_cart(c.image);
    cpu_write_all(cart, c.writes);
    if (c.prg != std::array<int, 4>{}) {
      EXPECT_EQ(prg_8k_banks(cart), c.prg);
    }
    if (c.chr != std::array<int, 8>{}) {
      EXPECT_EQ(chr_1k_banks(cart), c.chr);
    }
    if (!c.nametables.empty()) {
      EXPECT_EQ(nametable_banks(cart), c.nametables);
    }
  }
}

// The Namco 340's mirroring values as documented from a game's picture.
TEST(BankedAsicBoards, namco_340_mirroring_values) {
  const Pages expected[4] = {kOneScreenA, kVertical, kOneScreenB, kHorizontal};
  for (uint8_t value = 0; value < 4; ++value) {
    Cart cart = load_cart(image(210, 2));
    cpu_write(cart, 0xE000, uint8_t(value << 6 | 0x02));
    EXPECT_EQ(nametable_banks(cart), expected[value]) << int(value);
    EXPECT_EQ(cpu_read(cart, 0x8000), 2);
  }
  // Without a submapper, a battery means a 175 (fixed mirroring), none a 340.
  Cart no_battery = load_cart(TestImage{.mapper = 210, .prg_banks = 16, .chr_banks = 16});
  cpu_write(no_battery, 0xE000, 0x40);
  EXPECT_EQ(nametable_banks(no_battery), kVertical);
  Cart battery =
      load_cart(TestImage{.mapper = 210, .prg_banks = 16, .chr_banks = 16, .flags6 = 0x02});
  cpu_write(battery, 0xE000, 0x40);
  EXPECT_EQ(nametable_banks(battery), kHorizontal);
}

// The Jaleco board's mirroring values, 0 horizontal to 3 one-screen B.
TEST(BankedAsicBoards, jaleco_mirroring_values) {
  const Pages expected[4] = {kHorizontal, kVertical, kOneScreenA, kOneScreenB};
  for (uint8_t value = 0; value < 4; ++value) {
    Cart cart = load_cart(image(18));
    cpu_write(cart, 0xF002, uint8_t(value | 0xF0));
    EXPECT_EQ(nametable_banks(cart), expected[value]) << int(value);
  }
}

struct RamCase {
  std::string name;
  TestImage image;
  CpuWrites open;   // writes that make the RAM usable
  CpuWrites close;  // writes that shut it again
  uint16_t addr;    // where a byte is stored
  uint16_t mirror;  // where it shows again (= addr when there is no mirror)
  uint8_t closed;   // what a read gives while the RAM is shut
};

// PRG-RAM behind its enables: a stored byte shows at its mirror, a shut RAM neither reads nor
// takes writes, and reopening shows the byte kept.
TEST(BankedAsicBoards, prg_ram_follows_its_enables) {
  const RamCase cases[] = {
      {"18", image(18), {{0x9002, 0x03}}, {{0x9002, 0x00}}, 0x6123, 0x6123, 0xDE},
      {"210.1 2 KB repeats",
       {.mapper = 210,
        .prg_banks = 16,
        .chr_banks = 16,
        .nes2 = true,
        .submapper = 1,
        .byte10 = 0x05},
       {{0xC000, 0x01}},
       {{0xC7FF, 0x00}},
       0x6000,
       0x6800,
       0xDE},
      {"80 $A3 key", image(80), {{0x7EF8, 0xA3}}, {{0x7EF9, 0x00}}, 0x7F10, 0x7F90, 0xDE},
      {"82 region 1", image(82), {{0x7EF7, 0xCA}}, {{0x7EF7, 0xCB}}, 0x6000, 0x6000, 0x00},
      {"82 region 2", image(82), {{0x7EF8, 0x69}}, {{0x7EF8, 0x00}}, 0x6FFF, 0x6FFF, 0x00},
      {"82 region 3", image(82), {{0x7EF9, 0x84}}, {{0x7EF9, 0x85}}, 0x73FF, 0x73FF, 0x00},
  };
  for (const RamCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = load_cart(c.image);
    cpu_write(cart, c.addr, 0x11);  // shut at power-up: dropped
    EXPECT_EQ(cpu_read(cart, c.addr), c.closed);
    cpu_write_all(cart, c.open);
    EXPECT_NE(cpu_read(cart, c.addr), 0x11);
    cpu_write(cart, c.addr, 0x5A);
    EXPECT_EQ(cpu_read(cart, c.mirror), 0x5A);
    cpu_write_all(cart, c.close);
    EXPECT_EQ(cpu_read(cart, c.addr), c.closed);
    cpu_write(cart, c.addr, 0x22);
    cpu_write_all(cart, c.open);
    EXPECT_EQ(cpu_read(cart, c.addr), 0x5A);
  }
  // The Jaleco board's write enable: cleared, the RAM still reads but keeps its bytes.
  Cart jaleco = load_cart(image(18));
  cpu_write_all(jaleco, {{0x9002, 0x03}, {0x6000, 0x5A}, {0x9002, 0x01}, {0x6000, 0x22}});
  EXPECT_EQ(cpu_read(jaleco, 0x6000), 0x5A);
  // The X1-017's other regions stay shut while one is open; unanswered reads give $00.
  Cart cart = load_cart(image(82));
  cpu_write(cart, 0x7EF7, 0xCA);
  cpu_write(cart, 0x6800, 0x33);
  EXPECT_EQ(cpu_read(cart, 0x6800), 0x00);
  EXPECT_EQ(cpu_read(cart, 0x7400), 0x00);
}

}  // namespace
