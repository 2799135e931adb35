// The Namco 108 boards' saved records: mapper 206 keeps the record it was saved with before it
// became a board of its own, and the relatives refuse a wiring that is not theirs.
#include "mapper/namco108.h"

#include <gtest/gtest.h>

#include "test_cart.h"

namespace {

TEST(Namco108, mapper_206_keeps_its_mmc3_shaped_record_and_uses_only_the_register_number) {
  Cart cart = load_cart(TestImage{
      .mapper = 206, .prg_banks = 8, .chr_banks = 8, .prg_unit = 0x2000, .chr_unit = 0x400});
  auto& board = static_cast<INesMapper206&>(*cart.mapper);
  EXPECT_EQ(board.type_name(), "INesMapper206");
  cpu_write(cart, 0x8000, 0xC7);
  EXPECT_EQ(board.mmc3.reg_select, 7);
  EXPECT_EQ(board.mmc3.prg_mode, MMC3::PrgMode::FixLastPages);
  EXPECT_EQ(board.mmc3.chr_mode, MMC3::ChrMode::BiggerFirst);
  // A state saved while the board was an MMC3 may hold the swapped modes with their pages
  // swapped; the next write puts them back.
  cpu_write_all(cart, {{0x8000, 6}, {0x8001, 4}, {0x8000, 2}, {0x8001, 9}});
  cart.cfg.prg.swap_pages(0, 2);
  board.mmc3.prg_mode = MMC3::PrgMode::FixFirstPages;
  for (uint64_t page = 0; page < 4; ++page) cart.cfg.chr.swap_pages(page, page + 4);
  board.mmc3.chr_mode = MMC3::ChrMode::BiggerLast;
  ASSERT_EQ(cpu_read(cart, 0xC000), 4);
  ASSERT_EQ(ppu_read(cart, 0x0000), 9);
  cpu_write(cart, 0x8000, 7);
  EXPECT_EQ(cpu_read(cart, 0x8000), 4);
  EXPECT_EQ(cpu_read(cart, 0xC000), 14);
  EXPECT_EQ(ppu_read(cart, 0x1000), 9);
  cpu_write(cart, 0x8001, 3);
  EXPECT_EQ(cpu_read(cart, 0xA000), 3);
  board.clock_scanline();
  EXPECT_FALSE(board.poll_irq());
}

TEST(Namco108, loaded_state_checks) {
  struct Case {
    Namco108Wiring wiring;
    uint8_t reg_select;
    bool ok;
  };
  const Case cases[] = {
      {Namco108Wiring::Namco3433, 7, true}, {Namco108Wiring::Namco3453, 0, true},
      {Namco108Wiring::Namco3446, 3, true}, {Namco108Wiring::Namco3425, 6, true},
      {Namco108Wiring::DxROM, 0, false},    {Namco108Wiring::Namco3433, 8, false},
  };
  for (const Case& c : cases) {
    Namco108 board;
    board.wiring = c.wiring;
    board.reg_select = c.reg_select;
    StateCheck check;
    board.validate(check);
    EXPECT_EQ(check.ok(), c.ok) << int(c.wiring) << " " << int(c.reg_select);
  }
}

}  // namespace
