#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mapper/mmc1.h"
#include "test_cart.h"

namespace {

// A cartridge whose every PRG and CHR byte holds the number of its 16 KB / 4 KB bank, so the
// byte a window shows names the bank behind it. Vertical mirroring in the header.
struct Mmc1Cart {
  Cart cart;
  MemConfig& cfg;
  MMC1& board;

  // prg_ram_shift: NES 2.0 byte 10, PRG-RAM of 64 << shift bytes (0: the 8 KB default).
  Mmc1Cart(uint8_t prg_16kb_banks, uint8_t chr_8kb_banks, uint8_t prg_ram_shift = 0)
      : cart(load_cart(TestImage{.mapper = 1,
                                 .prg_banks = prg_16kb_banks,
                                 .chr_banks = chr_8kb_banks,
                                 .flags6 = 0x01,
                                 .nes2 = prg_ram_shift != 0,
                                 .byte10 = prg_ram_shift,
                                 .chr_unit = 0x1000})),
        cfg(cart.cfg),
        board(static_cast<MMC1&>(*cart.mapper)) {}

  // One CPU bus cycle: the access, then the tick that reaches the board.
  void write_cycle(uint16_t addr, uint8_t value) {
    board.write(cart.cfg, addr, value);
    board.notify_cpu_cycle();
  }
  void idle_cycle() { board.notify_cpu_cycle(); }
  // A board write followed by one more cycle, so the next write is accepted.
  void spaced_write(uint16_t addr, uint8_t value) {
    write_cycle(addr, value);
    idle_cycle();
  }
  // Shifts the five low bits of r in, lowest first; the fifth write goes to addr.
  void load_register(uint16_t addr, uint8_t r) {
    for (int bit = 0; bit < 5; ++bit) spaced_write(addr, uint8_t((r >> bit) & 1));
  }

  int prg_bank(uint16_t addr) { return cpu_read(cart, addr); }
  int chr_bank(uint16_t addr) { return ppu_read(cart, addr); }
  uint64_t sram_bank() const { return cart.cfg.sram.translate(0x6000) / 0x2000; }
  std::vector<uint64_t> nametable_banks() const { return ::nametable_banks(cart); }
};

TEST(Mmc1, power_on_shows_first_and_last_bank_and_first_eight_kb_of_chr) {
  Mmc1Cart cart(16, 16);
  EXPECT_EQ(cart.cfg.prg.bankings.size(), 2u);  // two 16 KB pages
  EXPECT_EQ(cart.cfg.chr.bankings.size(), 2u);  // two 4 KB pages
  EXPECT_EQ(cart.prg_bank(0x8000), 0);
  EXPECT_EQ(cart.prg_bank(0xFFFF), 15);
  EXPECT_EQ(cart.chr_bank(0x0000), 0);
  EXPECT_EQ(cart.chr_bank(0x1FFF), 1);
  EXPECT_FALSE(cart.board.has_512kb_prg);
  EXPECT_EQ(cart.board.prg_last_bank, 15u);
  EXPECT_EQ(cart.board.prg_mode, MMC1::PrgMode::FixLastPage);
  EXPECT_EQ(cart.board.chr_mode, MMC1::ChrMode::Bank8kb);
  // The nametable arrangement stays the header's until the control register is written.
  EXPECT_EQ(cart.nametable_banks(), (std::vector<uint64_t>{0, 1, 0, 1}));
}

TEST(Mmc1, control_register_sets_mirroring_and_modes) {
  struct Case {
    uint8_t r;
    std::vector<uint64_t> nametables;
    MMC1::PrgMode prg_mode;
    MMC1::ChrMode chr_mode;
  };
  const Case cases[] = {
      {0x03, {0, 0, 1, 1}, MMC1::PrgMode::Bank32kb, MMC1::ChrMode::Bank8kb},
      {0x04, {0, 0, 0, 0}, MMC1::PrgMode::Bank32kb, MMC1::ChrMode::Bank8kb},
      {0x09, {1, 1, 1, 1}, MMC1::PrgMode::FixFirstPage, MMC1::ChrMode::Bank8kb},
      {0x1E, {0, 1, 0, 1}, MMC1::PrgMode::FixLastPage, MMC1::ChrMode::Bank4kb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("control value " + std::to_string(c.r));
    Mmc1Cart cart(16, 16);
    cart.load_register(0x8000, c.r);
    EXPECT_EQ(cart.nametable_banks(), c.nametables);
    EXPECT_EQ(cart.board.prg_mode, c.prg_mode);
    EXPECT_EQ(cart.board.chr_mode, c.chr_mode);
    EXPECT_EQ(cart.board.shift_writes, 0u);
    EXPECT_EQ(cart.board.shift_reg, 0u);
  }
}

TEST(Mmc1, only_the_fifth_write_address_chooses_the_register) {
  Mmc1Cart cart(16, 16);
  // Bits 1, 1, 0, 0 go to the PRG register's range, the fifth to control: R = 0x03.
  cart.spaced_write(0xE000, 1);
  cart.spaced_write(0xC000, 1);
  cart.spaced_write(0xA000, 0);
  cart.spaced_write(0xFFFF, 0);
  EXPECT_EQ(cart.board.shift_writes, 4u);
  cart.spaced_write(0x9FFF, 0);
  EXPECT_EQ(cart.nametable_banks(), (std::vector<uint64_t>{0, 0, 1, 1}));
  EXPECT_EQ(cart.board.prg_mode, MMC1::PrgMode::Bank32kb);
  EXPECT_EQ(cart.board.prg_select, 0u);
}

TEST(Mmc1, writes_on_consecutive_cycles_are_dropped_and_rearm_the_lock) {
  Mmc1Cart cart(16, 16);
  cart.write_cycle(0x8000, 1);
  EXPECT_EQ(cart.board.shift_writes, 1u);
  cart.write_cycle(0x8000, 1);  // next cycle: dropped
  cart.write_cycle(0x8000, 1);  // dropped again, because the dropped write re-armed the lock
  EXPECT_EQ(cart.board.shift_writes, 1u);
  EXPECT_EQ(cart.board.write_lock_delay, 1u);
  cart.idle_cycle();
  cart.write_cycle(0x8000, 0);  // two cycles after the last write: accepted
  EXPECT_EQ(cart.board.shift_writes, 2u);
  EXPECT_EQ(cart.board.shift_reg, 0x08);
}

TEST(Mmc1, reset_during_lock_is_dropped_too) {
  Mmc1Cart cart(16, 16);
  cart.write_cycle(0x8000, 1);
  cart.write_cycle(0x8000, 0x80);
  EXPECT_EQ(cart.board.shift_writes, 1u);
}

TEST(Mmc1, reset_bit_discards_collected_bits_and_fixes_last_page) {
  Mmc1Cart cart(16, 16);
  cart.load_register(0x8000, 0x12);  // Vertical, Bank32kb, Bank4kb
  cart.load_register(0xE000, 0x04);
  ASSERT_EQ(cart.prg_bank(0x8000), 4);
  ASSERT_EQ(cart.prg_bank(0xC000), 5);

  cart.spaced_write(0x8000, 1);
  cart.spaced_write(0x8000, 1);
  cart.spaced_write(0x8000, 0x80);
  EXPECT_EQ(cart.board.shift_writes, 0u);
  EXPECT_EQ(cart.board.shift_reg, 0u);
  EXPECT_EQ(cart.board.prg_mode, MMC1::PrgMode::FixLastPage);
  EXPECT_EQ(cart.prg_bank(0x8000), 4);
  EXPECT_EQ(cart.prg_bank(0xC000), 15);
  // Mirroring and CHR mode are untouched.
  EXPECT_EQ(cart.board.chr_mode, MMC1::ChrMode::Bank4kb);
  EXPECT_EQ(cart.nametable_banks(), (std::vector<uint64_t>{0, 1, 0, 1}));

  // The next five writes form a fresh value: 0x07 selects PRG bank 7.
  cart.load_register(0xE000, 0x07);
  EXPECT_EQ(cart.prg_bank(0x8000), 7);
}

TEST(Mmc1, prg_modes_place_the_selected_bank) {
  struct Case {
    uint8_t control;
    uint8_t prg;
    int low;
    int high;
  };
  const Case cases[] = {
      {0x00, 0x05, 4, 5},   // 32 KB: the low bit of the register is ignored
      {0x04, 0x06, 6, 7},   // 32 KB, mode value 1 acts as 0
      {0x08, 0x05, 0, 5},   // first page fixed to bank 0
      {0x0C, 0x05, 5, 15},  // last page fixed
      {0x0C, 0x13, 3, 15},  // bit 4 of the PRG register is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.control) + " prg " + std::to_string(c.prg));
    Mmc1Cart cart(16, 16);
    cart.load_register(0x8000, c.control);
    cart.load_register(0xE000, c.prg);
    EXPECT_EQ(cart.prg_bank(0x8000), c.low);
    EXPECT_EQ(cart.prg_bank(0xBFFF), c.low);
    EXPECT_EQ(cart.prg_bank(0xC000), c.high);
    EXPECT_EQ(cart.prg_bank(0xFFFF), c.high);
  }
}

TEST(Mmc1, chr_modes_place_the_selected_banks) {
  Mmc1Cart cart(16, 16);
  cart.load_register(0xA000, 0x05);
  cart.load_register(0xC000, 0x09);
  // 8 KB mode: register 0 picks an even/odd pair, register 1 is unused.
  EXPECT_EQ(cart.chr_bank(0x0000), 4);
  EXPECT_EQ(cart.chr_bank(0x1000), 5);
  cart.load_register(0x8000, 0x1C);
  EXPECT_EQ(cart.chr_bank(0x0000), 5);
  EXPECT_EQ(cart.chr_bank(0x0FFF), 5);
  EXPECT_EQ(cart.chr_bank(0x1000), 9);
  EXPECT_EQ(cart.chr_bank(0x1FFF), 9);
}

TEST(Mmc1, large_prg_starts_on_last_bank_of_whole_rom_then_uses_lower_half) {
  Mmc1Cart cart(32, 16);
  EXPECT_TRUE(cart.board.has_512kb_prg);
  EXPECT_EQ(cart.board.prg_last_bank, 15u);
  EXPECT_EQ(cart.prg_bank(0xC000), 31);
  // Bit 4 of the PRG register does not reach the outer half either.
  cart.load_register(0xE000, 0x12);
  EXPECT_EQ(cart.prg_bank(0x8000), 2);
  EXPECT_EQ(cart.prg_bank(0xC000), 15);
}

TEST(Mmc1, chr_register_selects_outer_prg_half_on_large_rom) {
  Mmc1Cart cart(32, 16);
  cart.load_register(0x8000, 0x0C);  // FixLastPage, Bank8kb
  cart.load_register(0xE000, 0x03);
  cart.load_register(0xA000, 0x10);
  EXPECT_EQ(cart.board.prg_256kb_bank, 16u);
  EXPECT_EQ(cart.prg_bank(0x8000), 19);
  EXPECT_EQ(cart.prg_bank(0xC000), 31);
  cart.load_register(0xA000, 0x00);
  EXPECT_EQ(cart.prg_bank(0x8000), 3);
  EXPECT_EQ(cart.prg_bank(0xC000), 15);
}

TEST(Mmc1, in_4kb_mode_the_last_written_chr_register_selects_outer_half) {
  Mmc1Cart cart(32, 16);
  cart.load_register(0x8000, 0x1C);  // FixLastPage, Bank4kb
  cart.load_register(0xC000, 0x10);
  EXPECT_EQ(cart.prg_bank(0xC000), 31);
  cart.load_register(0xA000, 0x00);
  EXPECT_EQ(cart.prg_bank(0xC000), 15);
  cart.load_register(0xC000, 0x10);
  EXPECT_EQ(cart.prg_bank(0xC000), 31);
}

TEST(Mmc1, chr_register_never_moves_prg_on_smaller_rom) {
  Mmc1Cart cart(16, 16);
  cart.load_register(0xA000, 0x10);
  EXPECT_EQ(cart.board.prg_256kb_bank, 0u);
  EXPECT_EQ(cart.prg_bank(0xC000), 15);
}

TEST(Mmc1, chr_register_selects_sram_bank_by_sram_size) {
  struct Case {
    uint8_t prg_ram_shift;  // 9: 32 KB, 8: 16 KB, 7: 8 KB
    uint8_t control;
    uint16_t reg_addr;
    uint8_t value;
    uint64_t bank;
  };
  const Case cases[] = {
      {9, 0x0C, 0xA000, 0x0C, 3},                              // 32 KB: bits 2-3
      {9, 0x0C, 0xA000, 0x04, 1}, {8, 0x0C, 0xA000, 0x08, 1},  // 16 KB: bit 3
      {8, 0x0C, 0xA000, 0x04, 0}, {7, 0x0C, 0xA000, 0x1C, 0},  // 8 KB: never moves
      {9, 0x1C, 0xC000, 0x08, 2},  // 4 KB mode: the register written last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sram shift " + std::to_string(c.prg_ram_shift) + " value " +
                 std::to_string(c.value));
    Mmc1Cart cart(16, 16, c.prg_ram_shift);
    cart.load_register(0x8000, c.control);
    cart.load_register(c.reg_addr, c.value);
    EXPECT_EQ(cart.sram_bank(), c.bank);
    EXPECT_EQ(cart.board.map_cpu_addr(cart.cfg, 0x6000).offset, c.bank * 0x2000);
  }
}

// iNES 1.0 images of the SOROM and SXROM boards carry their RAM size in byte 8 (8 KB units):
// 2 gives two 8 KB banks switched by bit 3, 4 gives four switched by bits 3-2; 0 is one bank.
TEST(Mmc1, ines_byte_8_sizes_the_banked_ram) {
  struct Case {
    uint8_t byte8;
    uint64_t ram_bytes;
    uint8_t chr_value;
    uint64_t bank;
  };
  const Case cases[] = {
      {0, 0x2000, 0x0C, 0}, {2, 0x4000, 0x08, 1}, {2, 0x4000, 0x04, 0},
      {4, 0x8000, 0x08, 2}, {4, 0x8000, 0x0C, 3},
  };
  for (const Case& c : cases) {
    Cart cart = load_cart(
        TestImage{.mapper = 1, .prg_banks = 16, .chr_banks = 0, .flags6 = 0x02, .byte8 = c.byte8});
    ASSERT_EQ(cart.sram.size(), c.ram_bytes);
    for (int bit = 0; bit < 5; ++bit) {
      cart.mapper->write(cart.cfg, 0xA000, uint8_t((c.chr_value >> bit) & 1));
      cart.mapper->notify_cpu_cycles(2);
    }
    cpu_write(cart, 0x6123, 0x5A);
    EXPECT_EQ(cart.sram[c.bank * 0x2000 + 0x123], 0x5A)
        << "byte 8 = " << int(c.byte8) << ", CHR register $" << std::hex << int(c.chr_value);
  }
}

TEST(Mmc1, damaged_shift_count_applies_collected_value) {
  Mmc1Cart cart(16, 16);
  cart.board.shift_writes = 9;
  cart.board.shift_reg = 0x06;
  cart.spaced_write(0xE000, 1);
  EXPECT_EQ(cart.prg_bank(0x8000), 6);
  EXPECT_EQ(cart.board.shift_writes, 0u);
}

TEST(Mmc1, banking_is_masked_on_small_roms) {
  // 128 KB PRG (8 banks), 8 KB CHR RAM (2 banks): out-of-range selections wrap.
  Mmc1Cart cart(8, 0);
  EXPECT_EQ(cart.prg_bank(0xC000), 7);
  cart.load_register(0xE000, 0x0B);
  EXPECT_EQ(cart.prg_bank(0x8000), 3);
  cart.load_register(0xA000, 0x07);
  EXPECT_EQ(cart.cfg.chr.translate(0x0000), 0u);
  EXPECT_EQ(cart.cfg.chr.translate(0x1000), 0x1000u);
}

}  // namespace
