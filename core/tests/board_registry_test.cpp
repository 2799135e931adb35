// The board table decides which board each mapper number gets; every table type must also be
// one a save state can rebuild: default-constructible and reporting its own, unique tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "cart/mapper_names.h"
#include "mapper/board_table.h"
#include "mapper/registry.h"
#include "test_cart.h"

namespace {

// Visits every row without stopping early. The generic lambda is called with a different row type
// each time, so the answer is gathered in a captured flag.
bool listed(uint16_t mapper) {
  bool found = false;
  for_each_board_row(BoardTable{}, [&](auto row) {
    found |= std::ranges::find(row.mappers, mapper) != row.mappers.end();
  });
  return found;
}

TEST(BoardRegistry, every_listed_number_builds_its_board) {
  std::set<std::string_view> tags;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
    using Board = typename Row::Type;
    EXPECT_EQ(Board{}.type_name(), Board::kTypeName);
    EXPECT_TRUE(tags.insert(Board::kTypeName).second) << Board::kTypeName << " listed twice";
    for (uint16_t mapper : Row::mappers) {
      // A submapper variant needs a NES 2.0 header that names it.
      const bool variant = Row::submapper >= 0;
      Cart cart = load_cart(TestImage{.mapper = mapper,
                                      .prg_banks = 4,
                                      .chr_banks = 1,
                                      .nes2 = mapper > 0xFF || variant,
                                      .submapper = uint8_t(variant ? Row::submapper : 0)});
      ASSERT_TRUE(cart.mapper) << mapper;
      EXPECT_EQ(cart.mapper->type_name(), Board::kTypeName) << mapper;
    }
  });
  EXPECT_TRUE(tags.count("Dummy")) << "the empty cartridge's board must be restorable";
}

// The load report names every board the table builds.
TEST(BoardRegistry, every_listed_number_has_a_name) {
  for_each_board_row(BoardTable{}, [&](auto row) {
    for (uint16_t mapper : row.mappers) EXPECT_NE(mapper_name(mapper), "Not implemented") << mapper;
  });
}

TEST(BoardRegistry, refuses_every_number_without_a_board) {
  int refused = 0;
  for (uint16_t mapper = 0; mapper < 4096; ++mapper) {
    if (listed(mapper)) continue;
    CartHeader h;
    h.mapper = mapper;
    h.prg_size = 0x8000;
    MemConfig cfg = MemConfig::from_header(h);
    auto board = make_board(h, cfg);
    ASSERT_FALSE(board.ok()) << mapper;
    EXPECT_EQ(board.error(), "Mapper " + std::to_string(mapper) + " not implemented");
    ++refused;
  }
  // 4096 numbers are tried, so this also caps the table: with 96 or more of them listed, at most
  // 4000 are refused and the check fails.
  EXPECT_GT(refused, 4000);
}

}  // namespace
