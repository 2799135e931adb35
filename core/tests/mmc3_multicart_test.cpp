// The MMC3 multicarts: the MMC3's own counter runs as on a plain MMC3, and a loaded outer
// register must be one the board's wiring has.
#include "mapper/mmc3_multicart.h"

#include <gtest/gtest.h>

#include "test_cart.h"

namespace {

TEST(Mmc3Multicart, the_scanline_counter_is_the_mmc3s) {
  for (uint16_t mapper : {37, 47}) {
    SCOPED_TRACE(mapper);
    Cart cart = load_cart(TestImage{.mapper = mapper, .prg_banks = 16, .chr_banks = 32});
    cpu_write_all(cart, {{0xC000, 2}, {0xC001, 0}, {0xE001, 0}});
    std::vector<bool> irq;
    for (int step = 0; step < 4; ++step) {
      cart.mapper->clock_scanline();
      irq.push_back(cart.mapper->poll_irq());
    }
    EXPECT_EQ(irq, (std::vector<bool>{false, false, true, true}));
    cpu_write(cart, 0xE000, 0);
    EXPECT_FALSE(cart.mapper->poll_irq());
  }
}

TEST(Mmc3Multicart, loaded_outer_register_fits_the_wiring) {
  struct Case {
    MMC3Multicart::Board board;
    uint8_t outer;
    bool ok;
  };
  const Case cases[] = {
      {MMC3Multicart::Board::PalZZ, 7, true},
      {MMC3Multicart::Board::PalZZ, 8, false},
      {MMC3Multicart::Board::QJ, 1, true},
      {MMC3Multicart::Board::QJ, 2, false},
  };
  for (const Case& c : cases) {
    MMC3Multicart board;
    board.board = c.board;
    board.outer = c.outer;
    StateCheck check;
    board.validate(check);
    EXPECT_EQ(check.ok(), c.ok) << int(c.board) << " " << int(c.outer);
  }
}

}  // namespace
