#include "mapper/namco129_163.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "test_cart.h"

namespace {

// 128 KB of PRG numbered in 8 KB banks, 128 KB of CHR-ROM numbered in 1 KB banks.
Cart namco_cart() {
  return load_cart(
      {.mapper = 19, .prg_banks = 8, .chr_banks = 16, .prg_unit = 0x2000, .chr_unit = 0x400});
}

Namco129_163& board(Cart& cart) {
  return static_cast<Namco129_163&>(*cart.mapper);
}

TEST(Namco163, three_prg_pages_switch_below_the_fixed_last_bank) {
  Cart cart = namco_cart();
  EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{0, 0, 0, 15}));
  cpu_write(cart, 0xE000, 0x45);  // bit 6 is the sound disable, not part of the bank
  cpu_write(cart, 0xEFFF, 0xC6);  // bits 6 and 7 are the nametable-RAM disables
  cpu_write(cart, 0xF7FF, 0x3F);  // 6 bits, masked by 16 banks
  EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{5, 6, 15, 15}));
  EXPECT_FALSE(board(cart).apu_enabled);
  EXPECT_FALSE(board(cart).chrram0_enabled);
  EXPECT_FALSE(board(cart).chrram1_enabled);
  cpu_write(cart, 0xE000, 0x05);
  cpu_write(cart, 0xE800, 0x06);
  EXPECT_TRUE(board(cart).apu_enabled);
  EXPECT_TRUE(board(cart).chrram0_enabled);
  EXPECT_TRUE(board(cart).chrram1_enabled);
}

// Each of the twelve 1 KB pages shows a CHR bank, or nametable RAM page (value AND 1) for values
// $E0 and up: always in the nametable pages, in the pattern pages only where $E800 allows it.
TEST(Namco163, ppu_pages_show_chr_banks_or_nametable_ram) {
  struct Case {
    uint8_t e800;  // bit 6 clear: RAM allowed in $0000-$0FFF; bit 7 clear: in $1000-$1FFF
    uint16_t reg;
    uint8_t value;
    uint16_t probe;
    PpuPage shows;
  };
  const Case cases[] = {
      {0xC0, 0xC000, 0xE0, 0x2000, ram_page(0)},
      {0xC0, 0xC800, 0xE1, 0x2400, ram_page(1)},
      {0xC0, 0xD000, 0x05, 0x2BFF, chr_bank(5)},
      {0xC0, 0xD800, 0xDF, 0x2C00, chr_bank(0x5F)},  // below $E0; 128 banks mask it
      {0xC0, 0xD800, 0xFE, 0x2FFF, ram_page(0)},
      {0x00, 0x8000, 0xE1, 0x0000, ram_page(1)},  // the low bit picks the page in every half
      {0x00, 0x8800, 0xE0, 0x07FF, ram_page(0)},
      {0x40, 0x8000, 0xE1, 0x0000, chr_bank(0x61)},  // not allowed: CHR bank $E1, masked
      {0x00, 0x8000, 0xDF, 0x0000, chr_bank(0x5F)},
      {0x00, 0xA000, 0xFF, 0x1000, ram_page(1)},
      {0x00, 0xB800, 0xFE, 0x1FFF, ram_page(0)},
      {0x80, 0xA000, 0xFF, 0x1000, chr_bank(0x7F)},
      {0x80, 0x9800, 0xE0, 0x0C00, ram_page(0)},  // bit 7 governs only the upper half
      {0x40, 0xB000, 0xE1, 0x1800, ram_page(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("$E800=" + std::to_string(c.e800) + " $" + std::to_string(c.reg) + "=" +
                 std::to_string(c.value));
    Cart cart = namco_cart();
    cpu_write(cart, 0xE800, c.e800);
    cpu_write(cart, uint16_t(c.reg + 0x7FF), c.value);  // anywhere in the register's 2 KB
    EXPECT_EQ(ppu_page(cart, c.probe), c.shows);
    // The eleven other pages still show CHR bank 0.
    for (uint16_t addr = 0; addr < 0x3000; addr += 0x400) {
      if (addr >> 10 != c.probe >> 10) {
        EXPECT_EQ(ppu_page(cart, addr), chr_bank(0)) << addr;
      }
    }
  }
}

TEST(Namco163, nametable_ram_pages_hold_what_the_ppu_writes) {
  Cart cart = namco_cart();
  cpu_write(cart, 0xC000, 0xE1);
  cpu_write(cart, 0xC800, 0xE0);
  cpu_write(cart, 0xE800, 0x00);
  cpu_write(cart, 0x8000, 0xE1);
  ppu_write(cart, 0x2005, 0x42);
  EXPECT_EQ(cart.ciram[0x405], 0x42);
  EXPECT_EQ(ppu_read(cart, 0x0005), 0x42);  // the pattern page shows the same RAM
  ppu_write(cart, 0x2400, 0x17);
  EXPECT_EQ(cart.ciram[0], 0x17);
  ppu_write(cart, 0x2800, 0x99);  // CHR-ROM: the write is dropped
  EXPECT_EQ(ppu_read(cart, 0x2800), 0);
}

TEST(Namco163, irq_counter_registers_read_back) {
  Cart cart = namco_cart();
  cpu_write(cart, 0x5000, 0x34);
  cpu_write(cart, 0x5800, 0x85);
  EXPECT_EQ(board(cart).irq_value, 0x0534);
  EXPECT_TRUE(board(cart).irq_enabled);
  EXPECT_EQ(cpu_read(cart, 0x57FF), 0x34);
  EXPECT_EQ(cpu_read(cart, 0x5800), 0x85);
  cpu_write(cart, 0x5FFF, 0x7F);  // disable; the low byte stays
  EXPECT_EQ(board(cart).irq_value, 0x7F34);
  EXPECT_EQ(cpu_read(cart, 0x5800), 0x7F);
  // The sound RAM's data port below them is a register of its own.
  cpu_write(cart, 0x4800, 0x12);
  EXPECT_EQ(board(cart).irq_value, 0x7F34);
  EXPECT_EQ(cpu_read(cart, 0x4800), 0x12);
}

// The counter counts CPU cycles only while enabled and stops at $7FFF, where it asserts the IRQ
// until a write to either counter register.
TEST(Namco163, irq_counter_counts_up_while_enabled_and_holds_at_7fff) {
  struct Case {
    uint16_t start;
    bool enabled;
    int steps;
    uint16_t end;
    int irq_at;  // the step that first asserts the IRQ; 0 for none
  };
  const Case cases[] = {
      {0x7FFD, true, 5, 0x7FFF, 2},
      {0x7F00, true, 0x100, 0x7FFF, 0xFF},
      {0x0000, true, 1000, 1000, 0},
      {0x0000, false, 40000, 0x0000, 0},  // disabled: no count, no IRQ storm
      {0x7FFE, false, 10, 0x7FFE, 0},
      {0x7FFF, true, 10, 0x7FFF, 0},  // written at the end: nothing left to count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + (c.enabled ? " enabled" : " disabled"));
    Cart cart = namco_cart();
    cpu_write(cart, 0x5000, uint8_t(c.start));
    cpu_write(cart, 0x5800, uint8_t((c.start >> 8) | (c.enabled ? 0x80 : 0)));
    EXPECT_EQ(first_irq_step(*cart.mapper, c.steps), c.irq_at);
    EXPECT_EQ(board(cart).irq_value, c.end);
  }
}

TEST(Namco163, either_counter_write_acknowledges_the_irq) {
  for (uint16_t reg : {0x5000, 0x5800}) {
    Cart cart = namco_cart();
    cpu_write(cart, 0x5000, 0xFE);
    cpu_write(cart, 0x5800, 0xFF);
    cart.mapper->notify_cpu_cycle();
    ASSERT_TRUE(cart.mapper->poll_irq());
    cpu_write(cart, reg, reg == 0x5000 ? 0x00 : 0x80);
    EXPECT_FALSE(cart.mapper->poll_irq()) << reg;
    cart.mapper->notify_cpu_cycle();
    EXPECT_FALSE(cart.mapper->poll_irq()) << reg;
  }
}

TEST(Namco163, f800_clears_the_ram_write_flags_and_ram_stays_open) {
  Cart cart = namco_cart();
  board(cart).exram_write_enabled.fill(true);
  cpu_write(cart, 0xF800, 0x40);
  EXPECT_EQ(board(cart).exram_write_enabled, (std::array<bool, 4>{}));
  cpu_write(cart, 0x6123, 0x5A);
  EXPECT_EQ(cpu_read(cart, 0x6123), 0x5A);
}

TEST(Namco163, refuses_a_loaded_counter_beyond_15_bits) {
  Namco129_163 loaded;
  loaded.irq_value = 0x8000;
  StateCheck check;
  loaded.validate(check);
  EXPECT_FALSE(check.ok());
  loaded.irq_value = 0x7FFF;
  StateCheck fine;
  loaded.validate(fine);
  EXPECT_TRUE(fine.ok()) << fine.problem();
}

}  // namespace
