// VRC2 / VRC4 (mappers 21, 22, 23, 25): the address wiring of each mapper number, PRG pages with
// the swap mode, 9-bit CHR banks (halved on the VRC2a), the nametable arrangement and the IRQ
// registers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mapper/vrc2_4.h"
#include "test_cart.h"

namespace {

// 128 KB PRG in 8 KB banks and 512 KB CHR in 1 KB banks (bank numbers up to 511).
Cart vrc_cart(uint16_t mapper) {
  return load_cart(TestImage{
      .mapper = mapper, .prg_banks = 8, .chr_banks = 64, .prg_unit = 0x2000, .chr_unit = 0x400});
}

VRC2_4& board_of(Cart& cart) {
  return static_cast<VRC2_4&>(*cart.mapper);
}

// The address of register 0-3 of a 4 KB area on each mapper number, through its first wiring.
uint16_t reg_addr(uint16_t mapper, uint16_t area, int reg) {
  const bool a0 = reg & 1, a1 = reg & 2;
  switch (mapper) {
    case 21: return uint16_t(area | (a0 ? 0x02 : 0) | (a1 ? 0x04 : 0));
    case 23: return uint16_t(area | (a0 ? 0x01 : 0) | (a1 ? 0x02 : 0));
    default: return uint16_t(area | (a0 ? 0x02 : 0) | (a1 ? 0x01 : 0));  // 22, 25
  }
}

TEST(VRC2_4, each_mapper_number_wires_its_own_address_lines_to_the_register_selects) {
  struct Case {
    uint16_t mapper, written, reached;
  };
  const Case cases[] = {
      // 21: VRC4a on A1 / A2, VRC4c on A6 / A7.
      {21, 0xB000, 0xB000},
      {21, 0xB002, 0xB001},
      {21, 0xB004, 0xB002},
      {21, 0xB006, 0xB003},
      {21, 0xB040, 0xB001},
      {21, 0xB080, 0xB002},
      {21, 0xB0C0, 0xB003},
      {21, 0xB001, 0xB000},
      {21, 0x9004, 0x9002},
      // 22: VRC2a, A1 and A0 crossed.
      {22, 0xB001, 0xB002},
      {22, 0xB002, 0xB001},
      {22, 0xB003, 0xB003},
      {22, 0xB004, 0xB000},
      // 23: VRC2b on A0 / A1, VRC4e on A2 / A3.
      {23, 0xB001, 0xB001},
      {23, 0xB002, 0xB002},
      {23, 0xB004, 0xB001},
      {23, 0xB008, 0xB002},
      {23, 0xB00C, 0xB003},
      {23, 0xB040, 0xB000},
      // 25: VRC2c / VRC4b on A1 / A0, VRC4d on A3 / A2.
      {25, 0xB001, 0xB002},
      {25, 0xB002, 0xB001},
      {25, 0xB008, 0xB001},
      {25, 0xB004, 0xB002},
      {25, 0xB00C, 0xB003},
      {25, 0xF00F, 0xF003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mapper " + std::to_string(c.mapper) + " $" + std::to_string(c.written));
    EXPECT_EQ(VRC2_4::normalize(c.mapper, c.written), c.reached);
    if ((c.reached & 0xF000) != 0xB000) continue;
    // Writing $0F there fills the nibble of CHR select 0 or 1 that the register holds.
    Cart cart = vrc_cart(c.mapper);
    cpu_write(cart, c.written, 0x0F);
    std::array<uint16_t, 8> expected{};
    expected[(c.reached >> 1) & 1] = (c.reached & 1) ? 0xF0 : 0x0F;
    EXPECT_EQ(board_of(cart).chr_selects, expected);
  }
}

TEST(VRC2_4, power_on_fixes_the_last_two_prg_banks_and_swap_mode_exchanges_8000_and_c000) {
  for (uint16_t mapper : {21, 22, 23, 25}) {
    SCOPED_TRACE(mapper);
    Cart cart = vrc_cart(mapper);
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{0, 0, 14, 15}));
    cpu_write(cart, reg_addr(mapper, 0x8000, 3), 0x25);  // 5 bits: bank 5
    cpu_write(cart, reg_addr(mapper, 0xA000, 1), 0x06);
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{5, 6, 14, 15}));
    cpu_write(cart, reg_addr(mapper, 0x9000, 2), 0x03);
    EXPECT_TRUE(board_of(cart).sram_ctrl);
    if (mapper == 22) {  // the VRC2a has no swap mode
      EXPECT_FALSE(board_of(cart).swap_mode);
      EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{5, 6, 14, 15}));
      continue;
    }
    EXPECT_TRUE(board_of(cart).swap_mode);
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{14, 6, 5, 15}));
    cpu_write(cart, reg_addr(mapper, 0x8000, 0), 0x09);
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{14, 6, 9, 15}));
    cpu_write(cart, reg_addr(mapper, 0x9000, 2), 0x00);
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{9, 6, 14, 15}));
  }
}

TEST(VRC2_4, chr_banks_have_nine_bits_and_the_vrc2a_drops_the_lowest) {
  for (uint16_t mapper : {21, 22, 23, 25}) {
    SCOPED_TRACE(mapper);
    Cart cart = vrc_cart(mapper);
    // Page i at $B000 + ((i / 2) << 12), low register 2 (i % 2), high register + 1.
    const uint16_t banks[8] = {0x01C, 0x1FF, 0x100, 0x0A5, 0x003, 0x150, 0x0FF, 0x1E1};
    for (int page = 0; page < 8; ++page) {
      uint16_t area = uint16_t(0xB000 + (page / 2) * 0x1000);
      cpu_write(cart, reg_addr(mapper, area, (page % 2) * 2), uint8_t(banks[page] & 0x0F));
      cpu_write(cart, reg_addr(mapper, area, (page % 2) * 2 + 1), uint8_t(banks[page] >> 4));
    }
    for (int page = 0; page < 8; ++page) {
      EXPECT_EQ(board_of(cart).chr_selects[page], banks[page]) << page;
      EXPECT_EQ(ppu_page(cart, uint16_t(page * 0x400)),
                chr_bank(mapper == 22 ? banks[page] >> 1 : banks[page]))
          << page;
    }
    // A nibble write keeps the other bits; the high register takes 5 bits.
    cpu_write(cart, reg_addr(mapper, 0xB000, 0), 0xF7);
    EXPECT_EQ(board_of(cart).chr_selects[0], 0x017);
    cpu_write(cart, reg_addr(mapper, 0xB000, 1), 0xEE);
    EXPECT_EQ(board_of(cart).chr_selects[0], 0x0E7);
  }
}

TEST(VRC2_4, mirroring_registers_take_two_bits) {
  const std::vector<uint64_t> expected[4] = {
      {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
  for (uint16_t mapper : {21, 22, 23, 25}) {
    for (int reg : {0, 1, 3}) {
      Cart cart = vrc_cart(mapper);
      for (uint8_t value = 0; value < 4; ++value) {
        cpu_write(cart, reg_addr(mapper, 0x9000, reg), uint8_t(0xFC | value));
        EXPECT_EQ(nametable_banks(cart), expected[value]) << mapper << " reg " << reg;
      }
    }
  }
}

TEST(VRC2_4, irq_registers_reach_the_counter_through_the_wiring) {
  for (uint16_t mapper : {21, 22, 23, 25}) {
    SCOPED_TRACE(mapper);
    Cart cart = vrc_cart(mapper);
    VRC2_4& board = board_of(cart);
    cpu_write(cart, reg_addr(mapper, 0xF000, 0), 0xAE);  // low nibble E
    cpu_write(cart, reg_addr(mapper, 0xF000, 1), 0x5F);  // high nibble F
    EXPECT_EQ(board.irq.latch, 0xFE);
    cpu_write(cart, reg_addr(mapper, 0xF000, 2), 0x07);  // cycle mode, A and E
    board.notify_cpu_cycle();
    EXPECT_FALSE(board.poll_irq());
    board.notify_cpu_cycle();
    EXPECT_TRUE(board.poll_irq());
    cpu_write(cart, reg_addr(mapper, 0xF000, 3), 0x00);
    EXPECT_FALSE(board.poll_irq());
    EXPECT_TRUE(board.irq.enabled);
  }
}

TEST(VRC2_4, refuses_a_loaded_mapper_number_it_has_no_wiring_for) {
  for (uint16_t mapper : {21, 22, 23, 25, 24, 0}) {
    VRC2_4 board;
    board.mapper = mapper;
    StateCheck check;
    board.validate(check);
    EXPECT_EQ(check.ok(), mapper != 24 && mapper != 0) << mapper;
  }
}

}  // namespace
