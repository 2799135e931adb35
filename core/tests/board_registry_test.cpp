#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cart_probe.h"
#include "mapper/board_types.h"
#include "mapper/registry.h"
#include "test_image.h"

namespace {

// The tags of every board type a save state can hold. Each type must be default-constructible
// (a save state rebuilds boards that way) and report its own tag.
template <class... Ts>
std::set<std::string_view> tags_of(TypeList<Ts...>) {
  std::set<std::string_view> names;
  auto add = [&]<class T>(T board) {
    EXPECT_EQ(board.type_name(), T::kTypeName);
    EXPECT_TRUE(names.insert(T::kTypeName).second) << T::kTypeName << " listed twice";
  };
  (add(Ts{}), ...);
  return names;
}

struct BoardCase {
  uint16_t mapper;
  const char* type;
  uint64_t prg_pages, prg_bank_size;
  uint64_t chr_pages, chr_bank_size;
};

// Which board each mapper number gets, that a save state can hold it, and the PRG / CHR window
// shapes its constructor leaves.
TEST(BoardRegistry, builds_the_board_of_each_mapper_number) {
  const BoardCase cases[] = {
      {0, "NROM", 2, 0x4000, 1, 0x2000},           {2, "UxROM", 2, 0x4000, 1, 0x2000},
      {3, "CNROM", 1, 0x8000, 1, 0x2000},          {7, "AxROM", 1, 0x8000, 1, 0x2000},
      {11, "ColorDreams", 1, 0x8000, 1, 0x2000},   {13, "CPROM", 1, 0x8000, 2, 0x1000},
      {30, "UNROM512", 2, 0x4000, 1, 0x2000},      {31, "INesMapper031", 8, 0x1000, 1, 0x2000},
      {34, "INesMapper034", 1, 0x8000, 1, 0x2000}, {66, "GxROM", 1, 0x8000, 1, 0x2000},
      {71, "Codemasters", 2, 0x4000, 1, 0x2000},   {75, "VRC1", 4, 0x2000, 2, 0x1000},
      {78, "INesMapper078", 2, 0x4000, 1, 0x2000}, {87, "INesMapper087", 2, 0x4000, 1, 0x2000},
      {111, "GTROM", 1, 0x8000, 1, 0x2000},        {180, "UxROM", 2, 0x4000, 1, 0x2000},
      {1, "MMC1", 2, 0x4000, 2, 0x1000},           {4, "MMC3", 4, 0x2000, 8, 0x400},
      {206, "INesMapper206", 4, 0x2000, 8, 0x400},
  };
  const std::set<std::string_view> saved_types = tags_of(BoardTypes{});
  for (const BoardCase& c : cases) {
    EXPECT_TRUE(saved_types.count(c.type)) << c.type << " is missing from BoardTypes";
    Cart cart = load_cart(ImageSpec{.mapper = c.mapper, .prg_banks = 4, .chr_banks = 1});
    EXPECT_EQ(cart.mapper->type_name(), c.type) << c.mapper;
    EXPECT_EQ(cart.cfg.prg.bankings.size(), c.prg_pages) << c.mapper;
    EXPECT_EQ(cart.cfg.prg.bank_size, c.prg_bank_size) << c.mapper;
    EXPECT_EQ(cart.cfg.chr.bankings.size(), c.chr_pages) << c.mapper;
    EXPECT_EQ(cart.cfg.chr.bank_size, c.chr_bank_size) << c.mapper;
  }
}

TEST(BoardRegistry, refuses_numbers_without_a_board) {
  for (uint16_t mapper : {5, 9, 48, 91, 94, 255, 4095}) {
    CartHeader h;
    h.mapper = mapper;
    h.prg_size = 0x8000;
    MemConfig cfg = MemConfig::from_header(h);
    auto board = make_board(h, cfg);
    ASSERT_FALSE(board.ok()) << mapper;
    EXPECT_EQ(board.error(), "Mapper " + std::to_string(mapper) + " not implemented");
  }
}

}  // namespace
