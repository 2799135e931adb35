// VRC3 (mapper 73): 16 KB PRG page and its 16-bit / 8-bit cycle counter. VRC7 (mapper 85): PRG,
// CHR and nametable registers at their exact addresses, the Konami IRQ counter, no sound.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mapper/vrc3.h"
#include "mapper/vrc7.h"
#include "test_cart.h"

namespace {

TEST(VRC3, switches_16k_at_8000_and_keeps_the_last_bank_at_c000) {
  Cart cart = load_cart(TestImage{.mapper = 73, .prg_banks = 8, .chr_banks = 0});
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  cpu_write(cart, 0xF123, 0x0B);  // 3 bits: bank 3
  EXPECT_EQ(cpu_read(cart, 0xBFFF), 3);
  cpu_write(cart, 0xE000, 0x05);  // not decoded
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(cpu_read(cart, 0xFFFF), 7);
}

TEST(VRC3, counts_cpu_cycles_in_16_or_8_bits_and_reloads_from_the_latch) {
  Cart cart = load_cart(TestImage{.mapper = 73, .prg_banks = 8, .chr_banks = 0});
  VRC3& board = static_cast<VRC3&>(*cart.mapper);
  const uint16_t latch_regs[4] = {0x8000, 0x9FFF, 0xA800, 0xB001};
  const uint8_t nibbles[4] = {0xFF, 0x0F, 0x3F, 0xEE};
  for (int i = 0; i < 4; ++i) cpu_write(cart, latch_regs[i], nibbles[i]);
  EXPECT_EQ(board.irq.latch, 0xEFFF);
  // 16 bits: $EFFF to $FFFF is 4096 steps, the next one reloads and asserts.
  cpu_write(cart, 0xC000, 0x02);
  EXPECT_EQ(first_irq_step(board, 4097), 4097);
  EXPECT_EQ(board.irq.count, 0xEFFF);
  cpu_write(cart, 0xD000, 0x00);  // acknowledge; A was 0, so it stops
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(first_irq_step(board, 5000), 0);

  // 8 bits: only the low byte counts and reloads; the high byte stays.
  cpu_write(cart, 0xC000, 0x07);
  board.irq.count = 0x12FF;
  EXPECT_EQ(first_irq_step(board, 1), 1);
  EXPECT_EQ(board.irq.count, 0x12FF);  // low byte of the latch
  cpu_write(cart, 0xD000, 0x00);       // A set: keeps counting
  EXPECT_FALSE(board.poll_irq());
  cpu_write(cart, 0x8000, 0x0E);  // latch $EFFE
  board.irq.count = 0x34F0;
  EXPECT_EQ(first_irq_step(board, 16), 16);
  EXPECT_EQ(board.irq.count, 0x34FE);
}

TEST(VRC7, registers_answer_only_at_their_exact_addresses) {
  Cart cart = load_cart(TestImage{
      .mapper = 85, .prg_banks = 16, .chr_banks = 32, .prg_unit = 0x2000, .chr_unit = 0x400});
  EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{0, 0, 0, 31}));
  cpu_write(cart, 0x8000, 0x45);  // 6 bits
  cpu_write(cart, 0x8010, 6);
  cpu_write(cart, 0x9000, 7);
  EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{5, 6, 7, 31}));
  cpu_write(cart, 0x8008, 9);
  cpu_write(cart, 0x8001, 1);
  cpu_write(cart, 0x9010, 1);  // the sound chip's address port
  cpu_write(cart, 0x9030, 1);
  EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{5, 9, 7, 31}));

  const uint16_t chr_regs[8] = {0xA000, 0xA008, 0xB000, 0xB010, 0xC000, 0xC008, 0xD000, 0xD010};
  for (int page = 0; page < 8; ++page) cpu_write(cart, chr_regs[page], uint8_t(100 + page));
  cpu_write(cart, 0xA001, 1);
  cpu_write(cart, 0xB018, 1);
  EXPECT_EQ(chr_1k_banks(cart), (std::array<int, 8>{100, 101, 102, 103, 104, 105, 106, 107}));

  VRC7& board = static_cast<VRC7&>(*cart.mapper);
  cpu_write(cart, 0xE000, 0x81);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{0, 0, 1, 1}));
  EXPECT_TRUE(board.sram_enabled);
  cpu_write(cart, 0xE000, 0x00);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{0, 1, 0, 1}));
  cpu_write(cart, 0x6123, 0x5A);  // PRG-RAM open whatever the enable bit says
  EXPECT_EQ(cpu_read(cart, 0x6123), 0x5A);

  cpu_write(cart, 0xE010, 0xFE);
  cpu_write(cart, 0xF000, 0x06);
  EXPECT_EQ(first_irq_step(board, 2), 2);
  cpu_write(cart, 0xF001, 0x00);  // not the acknowledge
  EXPECT_TRUE(board.poll_irq());
  cpu_write(cart, 0xF008, 0x00);
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(board.get_sample(), 0.0f);  // the FM chip has no note keyed
}

}  // namespace
