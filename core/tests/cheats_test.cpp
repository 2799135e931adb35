#include "bus/cheats.h"

#include <gtest/gtest.h>

#include <memory>

#include "bus/bus.h"
#include "test_cart.h"

namespace {

TEST(CheatCode, game_genie_codes_decode_to_address_value_and_compare) {
  struct Case {
    const char* code;
    uint16_t address;
    uint8_t value;
    std::optional<uint8_t> compare;
  };
  const Case cases[] = {
      {"SXIOPO", 0x91D9, 0xAD, std::nullopt},  // a well-known lives code: DEC abs becomes LDA abs
      {"sxiopo", 0x91D9, 0xAD, std::nullopt},  // letters in either case
      {"GOSSIP", 0xD1DD, 0x14, std::nullopt},  // the worked examples of the code's documentation
      {"ZEXPYGLA", 0x94A7, 0x02, 0x03},
      {"AAAAAA", 0x8000, 0x00, std::nullopt},
      {"NNNNNN", 0xFFFF, 0xFF, std::nullopt},
      {"PAAAAA", 0x8000, 0x01, std::nullopt},  // value bit 0 from the first letter
      {"AAAAAE", 0x8000, 0x08, std::nullopt},  // value bit 3 from the sixth letter
      {"AAAPAA", 0x9000, 0x00, std::nullopt},  // address bit 12 from the fourth letter
      {"APAAAAAA", 0x8000, 0x10, 0x00},
      {"AAAAAAAE", 0x8000, 0x08, 0x00},  // in 8 letters value bit 3 is the eighth's
      {"AAAAAEAA", 0x8000, 0x00, 0x08},  // and the sixth's goes to the compare
      {"AAAAAAPA", 0x8000, 0x00, 0x01},
      {"NNNNNNNN", 0xFFFF, 0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    std::optional<Cheat> got = parse_cheat_code(c.code);
    ASSERT_TRUE(got) << c.code;
    EXPECT_EQ(got->address, c.address) << c.code;
    EXPECT_EQ(got->value, c.value) << c.code;
    EXPECT_EQ(got->compare, c.compare) << c.code;
  }
}

TEST(CheatCode, every_cheat_on_prg_survives_encoding_as_a_game_genie_code) {
  for (unsigned address = 0x8000; address <= 0xFFFF; address += 0x0123) {
    for (unsigned value : {0x00u, 0x08u, 0x5Au, 0xA5u, 0xFFu}) {
      for (std::optional<uint8_t> compare :
           {std::optional<uint8_t>{}, std::optional<uint8_t>{0x3C}, std::optional<uint8_t>{0xC8}}) {
        const Cheat cheat{uint16_t(address), uint8_t(value), compare};
        const std::string code = game_genie_code(cheat);
        EXPECT_EQ(code.size(), compare ? 8u : 6u);
        EXPECT_EQ(parse_cheat_code(code), cheat) << code;
      }
    }
  }
}

TEST(CheatCode, raw_codes_and_refusals) {
  EXPECT_EQ(parse_cheat_code("075A:09"), (Cheat{0x075A, 0x09, std::nullopt}));
  EXPECT_EQ(parse_cheat_code("$c7f4:a5:c8"), (Cheat{0xC7F4, 0xA5, 0xC8}));
  EXPECT_EQ(parse_cheat_code("0:0"), (Cheat{0x0000, 0x00, std::nullopt}));
  for (const char* bad : {"SXIOP", "SXIOPOA", "SXIOPOAAA", "SXIOPB", "10000:00", "075A:100",
                          "075A:", ":09", "075A:09:", "075A:09:1FF", "G0SSIP", ""}) {
    std::string why;
    EXPECT_EQ(parse_cheat_code(bad, &why), std::nullopt) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

std::unique_ptr<Cart> prg_cart() {
  // 32 KB of PRG-ROM in 256-byte units: every byte holds the number of its page.
  return cart_with_board(TestImage{.prg_banks = 2, .chr_banks = 1, .prg_unit = 0x100},
                         std::make_unique<Dummy>());
}

TEST(BusCheats, reads_are_replaced_where_the_compare_matches_and_nowhere_else) {
  Bus bus(prg_cart());
  bus.write(0x0010, 0x03);
  ASSERT_EQ(bus.read(0x8123), 0x01);
  bus.set_cheats({{0x8123, 0x99, 0x01},  // compare matches the ROM byte
                  {0x8124, 0x77, 0x55},  // compare does not: the ROM byte shows
                  {0x0010, 0x63, std::nullopt}});
  EXPECT_EQ(bus.read(0x8123), 0x99);
  EXPECT_EQ(bus.read(0x8124), 0x01);
  EXPECT_EQ(bus.read(0x0010), 0x63);
  EXPECT_EQ(bus.read(0x0810), 0x03) << "a cheat holds one address, not its mirrors";
  EXPECT_EQ(bus.read(0x8125), 0x01);
  bus.write(0x0010, 0x05);
  EXPECT_EQ(bus.read(0x0010), 0x63) << "the cheat outlasts the game's writes";
  bus.set_cheats({});
  EXPECT_EQ(bus.read(0x8123), 0x01);
  EXPECT_EQ(bus.read(0x0010), 0x05);
}

TEST(BusCheats, pages_without_a_cheat_stay_in_the_read_table) {
  // Reads through the page table do not count as activity; reads that leave it do. A cheat on
  // $8123 takes only the page $8000-$87FF out of the table.
  Bus bus(prg_cart());
  bus.set_cheats({{0x8123, 0x99, std::nullopt}});
  const uint64_t before = bus.activity();
  bus.read(0x8800);
  bus.read(0xFFFC);
  bus.read(0x0000);
  EXPECT_EQ(bus.activity(), before);
  bus.read(0x8000);
  EXPECT_GT(bus.activity(), before);
}

}  // namespace
