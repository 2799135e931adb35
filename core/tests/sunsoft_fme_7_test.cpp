#include "mapper/sunsoft_fme_7.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "test_cart.h"

namespace {

using Command = SunsoftFME7::Command;

// 256 KB of PRG numbered in 8 KB banks, 256 KB of CHR-ROM numbered in 1 KB banks, 8 KB PRG-RAM.
Cart fme7_cart() {
  return load_cart(
      {.mapper = 69, .prg_banks = 16, .chr_banks = 32, .prg_unit = 0x2000, .chr_unit = 0x400});
}

SunsoftFME7& board(Cart& cart) {
  return static_cast<SunsoftFME7&>(*cart.mapper);
}

TEST(SunsoftFME7, power_on_shows_rom_bank_0_at_6000_and_the_last_bank_at_e000) {
  Cart cart = fme7_cart();
  EXPECT_EQ(board(cart).command, (Command{Command::Kind::Chr, 0}));
  EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{0, 0, 0, 31}));
  EXPECT_EQ(cpu_read(cart, 0x6000), 0);
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
  for (uint16_t addr = 0; addr < 0x2000; addr += 0x400)
    EXPECT_EQ(ppu_page(cart, addr), chr_bank(0));
}

// The command written to $8000-$9FFF stays selected: every parameter write to $A000-$BFFF loads
// the same register.
TEST(SunsoftFME7, parameter_writes_load_the_selected_register) {
  struct Case {
    CpuWrites writes;
    std::array<int, 4> prg;
    std::vector<uint16_t> chr_pages;  // PPU addresses expected to show chr_bank
    uint64_t chr_bank;
  };
  const Case cases[] = {
      {{{0x8000, 0x0A}, {0xA000, 0x05}}, {0, 5, 0, 31}, {}, 0},
      {{{0x8000, 0x0A}, {0xA000, 0x05}, {0xBFFF, 0x06}}, {0, 6, 0, 31}, {}, 0},
      {{{0x9FFF, 0x09}, {0xA000, 0xC4}}, {4, 0, 0, 31}, {}, 0},  // six bits of bank
      {{{0x8000, 0x0B}, {0xA000, 0x3F}}, {0, 0, 31, 31}, {}, 0},
      {{{0x8000, 0xF9}, {0xA000, 0x07}}, {7, 0, 0, 31}, {}, 0},  // four bits of command
      {{{0x8000, 0x00}, {0xA000, 0x21}}, {0, 0, 0, 31}, {0x0000, 0x03FF}, 0x21},
      {{{0x8000, 0x07}, {0xA000, 0xFF}}, {0, 0, 0, 31}, {0x1C00, 0x1FFF}, 0xFF},
      {{{0x8000, 0x03}, {0xA000, 0x10}, {0xA000, 0x11}}, {0, 0, 0, 31}, {0x0C00}, 0x11},
      // The sound chip's ports ($C000-$FFFF) and the ROM page at $6000 move no bank.
      {{{0x8000, 0x09}, {0xC000, 0x05}, {0xE000, 0x05}, {0x6000, 0x05}}, {0, 0, 0, 31}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    Cart cart = fme7_cart();
    cpu_write_all(cart, c.writes);
    EXPECT_EQ(prg_8k_banks(cart), c.prg);
    for (uint16_t addr = 0; addr < 0x2000; addr += 0x400) {
      bool switched = false;
      for (uint16_t probe : c.chr_pages) switched |= probe >> 10 == addr >> 10;
      EXPECT_EQ(ppu_page(cart, addr), chr_bank(switched ? c.chr_bank : 0)) << addr;
    }
  }
}

TEST(SunsoftFME7, command_8_puts_rom_or_ram_at_6000) {
  struct Case {
    uint8_t value;
    bool ram;
    bool enabled;
    int rom_bank;  // when ROM is shown
  };
  const Case cases[] = {
      {0xC1, true, true, 0},    {0x41, true, false, 0},
      {0x03, false, false, 3},  {0x83, false, false, 3},  // the enable bit means nothing for ROM
      {0x3F, false, false, 31}, {0x25, false, false, 5},  // 32 banks mask $25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("value " + std::to_string(c.value));
    Cart cart = fme7_cart();
    cart.sram[0x123] = 0x5A;
    cpu_write_all(cart, {{0x8000, 0x08}, {0xA000, c.value}});
    EXPECT_EQ(board(cart).sram_banked, c.ram);
    EXPECT_EQ(board(cart).sram_enabled, bool(c.value & 0x80));
    const uint8_t expected = c.ram ? (c.enabled ? 0x5A : 0xDE) : uint8_t(c.rom_bank);
    EXPECT_EQ(cpu_read(cart, 0x6123), expected);
    EXPECT_EQ(cpu_read(cart, 0x7FFF), c.ram ? (c.enabled ? 0 : 0xDE) : c.rom_bank);
    cpu_write(cart, 0x6123, 0x77);
    EXPECT_EQ(cart.sram[0x123], c.ram && c.enabled ? 0x77 : 0x5A);
  }
}

TEST(SunsoftFME7, command_12_sets_the_mirroring) {
  const std::vector<uint64_t> arrangements[4] = {
      {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
  for (uint8_t value = 0; value < 8; ++value) {
    Cart cart = fme7_cart();
    cpu_write_all(cart, {{0x8000, 0x0C}, {0xA000, value}});
    EXPECT_EQ(nametable_banks(cart), arrangements[value & 3]) << int(value);
  }
}

// The counter steps down once per CPU cycle while bit 7 of command 13 is set; the step that
// wraps it from 0 to $FFFF asserts the IRQ when bit 0 is set too.
TEST(SunsoftFME7, irq_counter_counts_down_and_fires_on_the_wrap) {
  struct Case {
    uint16_t count;
    uint8_t control;
    int steps;
    uint16_t end;
    int irq_at;
  };
  const Case cases[] = {
      {0x0002, 0x81, 3, 0xFFFF, 3},
      {0x0000, 0x81, 2, 0xFFFE, 1},
      {0x0100, 0x81, 0x102, 0xFFFE, 0x101},
      {0x0001, 0x80, 3, 0xFFFE, 0},   // IRQ disabled: the count wraps silently
      {0x0002, 0x01, 10, 0x0002, 0},  // counter stopped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + " control " + std::to_string(c.control));
    Cart cart = fme7_cart();
    cpu_write_all(cart, {{0x8000, 0x0E},
                         {0xA000, uint8_t(c.count)},
                         {0x8000, 0x0F},
                         {0xA000, uint8_t(c.count >> 8)},
                         {0x8000, 0x0D},
                         {0xA000, c.control}});
    EXPECT_EQ(first_irq_step(*cart.mapper, c.steps), c.irq_at);
    EXPECT_EQ(board(cart).irq_count, c.end);
  }
}

TEST(SunsoftFME7, every_irq_control_write_acknowledges) {
  Cart cart = fme7_cart();
  cpu_write_all(cart, {{0x8000, 0x0D}, {0xA000, 0x81}});
  cart.mapper->notify_cpu_cycle();  // 0 -> $FFFF
  ASSERT_TRUE(cart.mapper->poll_irq());
  cpu_write(cart, 0xA000, 0x81);  // the same enables again
  EXPECT_FALSE(cart.mapper->poll_irq());
  EXPECT_TRUE(board(cart).irq_enabled);
  EXPECT_TRUE(board(cart).irq_counter_enabled);
  EXPECT_EQ(board(cart).irq_count, 0xFFFF);
}

TEST(SunsoftFME7, refuses_a_loaded_command_page_outside_its_register_group) {
  struct Case {
    Command command;
    bool ok;
  };
  const Case cases[] = {
      {{Command::Kind::Chr, 7}, true},   {{Command::Kind::Chr, 8}, false},
      {{Command::Kind::Prg1, 2}, true},  {{Command::Kind::Prg1, 3}, false},
      {{Command::Kind::IrqLo, 0}, true},
  };
  for (const Case& c : cases) {
    SunsoftFME7 loaded;
    loaded.command = c.command;
    StateCheck check;
    loaded.validate(check);
    EXPECT_EQ(check.ok(), c.ok) << int(c.command.kind) << " " << int(c.command.value);
  }
}

}  // namespace
