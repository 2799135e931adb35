#include "mapper/sunsoft4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_cart.h"

namespace {

constexpr uint8_t kVertical = 0x01;  // header flags 6 bit 0

// 128 KB of PRG numbered in 16 KB banks, 256 KB of CHR-ROM numbered in 1 KB banks, 8 KB PRG-RAM.
Cart sunsoft4_cart(uint8_t flags6 = 0) {
  return load_cart(
      {.mapper = 68, .prg_banks = 8, .chr_banks = 32, .flags6 = flags6, .chr_unit = 0x400});
}

Sunsoft4& board(Cart& cart) {
  return static_cast<Sunsoft4&>(*cart.mapper);
}

TEST(Sunsoft4, f000_switches_prg_and_enables_prg_ram) {
  Cart cart = sunsoft4_cart();
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0xDE);  // PRG-RAM is disabled at power-on
  cpu_write(cart, 0x6000, 0x11);
  EXPECT_EQ(cart.sram[0], 0);

  cpu_write(cart, 0xF000, 0x10);
  cpu_write(cart, 0x7FFF, 0x22);
  EXPECT_EQ(cpu_read(cart, 0x7FFF), 0x22);
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);

  cpu_write(cart, 0xFFFF, 0x03);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(cpu_read(cart, 0xBFFF), 3);
  EXPECT_EQ(cpu_read(cart, 0xC000), 7);
  EXPECT_EQ(cpu_read(cart, 0x7FFF), 0xDE);
  EXPECT_EQ(cart.sram[0x1FFF], 0x22);
  cpu_write(cart, 0xF000, 0x0E);  // four bits of bank, masked by eight banks
  EXPECT_EQ(cpu_read(cart, 0x8000), 6);
}

TEST(Sunsoft4, four_2k_chr_pages) {
  Cart cart = sunsoft4_cart();
  cpu_write(cart, 0x8000, 0x01);
  cpu_write(cart, 0x9FFF, 0x12);
  cpu_write(cart, 0xA000, 0x7F);
  cpu_write(cart, 0xB123, 0xFF);  // 128 banks of 2 KB mask it to $7F
  EXPECT_EQ(ppu_page(cart, 0x0000), chr_bank(2));
  EXPECT_EQ(ppu_page(cart, 0x07FF), chr_bank(3));
  EXPECT_EQ(ppu_page(cart, 0x0800), chr_bank(0x24));
  EXPECT_EQ(ppu_page(cart, 0x1000), chr_bank(0xFE));
  EXPECT_EQ(ppu_page(cart, 0x1C00), chr_bank(0xFF));
}

// Nametables come from nametable RAM or from the two CHR-ROM banks of $C000 / $D000 (bit 7 set),
// arranged by the mirroring bits whatever the header says, and rearranged by every write to any
// of the three registers.
TEST(Sunsoft4, nametables_from_ram_or_from_two_rom_banks) {
  const PpuPage r0 = ram_page(0), r1 = ram_page(1), a = chr_bank(0x85), b = chr_bank(0x86);
  struct Case {
    uint8_t flags6;
    CpuWrites writes;
    std::vector<PpuPage> shows;
  };
  const Case cases[] = {
      {0, {}, {r0, r0, r1, r1}},
      {kVertical, {}, {r0, r1, r0, r1}},
      {kVertical, {{0xC000, 0x05}, {0xD000, 0x06}, {0xE000, 0x11}}, {a, a, b, b}},
      {0, {{0xC000, 0x05}, {0xD000, 0x06}, {0xE000, 0x11}}, {a, a, b, b}},
      {0, {{0xC000, 0x05}, {0xD000, 0x06}, {0xE000, 0x10}}, {a, b, a, b}},
      {0, {{0xC000, 0x05}, {0xD000, 0x06}, {0xE000, 0x12}}, {a, a, a, a}},
      {0, {{0xC000, 0x05}, {0xD000, 0x06}, {0xEFFF, 0x13}}, {b, b, b, b}},
      // Switching to ROM first: each later bank write shows at once.
      {0, {{0xE000, 0x11}, {0xC000, 0x05}, {0xDFFF, 0x86}}, {a, a, b, b}},
      {0,
       {{0xE000, 0x11}, {0xC000, 0x05}, {0xD000, 0x06}, {0xC000, 0x07}},
       {chr_bank(0x87), chr_bank(0x87), b, b}},
      // Back to RAM in the new arrangement; bit 4 alone selects ROM.
      {0, {{0xC000, 0x05}, {0xE000, 0x11}, {0xE000, 0x00}}, {r0, r1, r0, r1}},
      {0, {{0xC000, 0x05}, {0xE000, 0x20}}, {r0, r1, r0, r1}},
      // The bits above bit 4 are not decoded; bank 1 was never written and shows bank 0.
      {kVertical, {{0xC000, 0x05}, {0xE000, 0xF1}}, {a, a, chr_bank(0), chr_bank(0)}},
      {0, {{0xE000, 0x02}}, {r0, r0, r0, r0}},
      {0, {{0xE000, 0x03}, {0xD000, 0x06}}, {r1, r1, r1, r1}},
  };
  for (const Case& c : cases) {
    Cart cart = sunsoft4_cart(c.flags6);
    std::string trace = "header " + std::to_string(c.flags6);
    for (auto [addr, value] : c.writes) {
      cpu_write(cart, addr, value);
      trace += " $" + std::to_string(addr) + "=" + std::to_string(value);
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(nametable_pages(cart), c.shows);
    // The cartridge's nametable window holds the active source's pages.
    const Sunsoft4& s = board(cart);
    EXPECT_EQ(cart.cfg.ciram, s.chrrom_nametbls ? s.vram_chrrom_banks : s.vram_ciram_banks);
  }
}

TEST(Sunsoft4, rom_nametables_ignore_ppu_writes) {
  Cart cart = sunsoft4_cart();
  ppu_write(cart, 0x2001, 0x42);
  cpu_write(cart, 0xC000, 0x05);
  cpu_write(cart, 0xE000, 0x12);
  ppu_write(cart, 0x2001, 0x99);
  EXPECT_EQ(ppu_read(cart, 0x2001), 0x85);
  cpu_write(cart, 0xE000, 0x02);
  EXPECT_EQ(ppu_read(cart, 0x2001), 0x42);
  EXPECT_EQ(cart.ciram[1], 0x42);
}

TEST(Sunsoft4, refuses_loaded_nametable_windows_it_cannot_translate_with) {
  Cart cart = sunsoft4_cart();
  Sunsoft4 loaded = board(cart);
  StateCheck fine;
  loaded.validate(fine);
  EXPECT_TRUE(fine.ok()) << fine.problem();
  for (Banking Sunsoft4::*window : {&Sunsoft4::vram_ciram_banks, &Sunsoft4::vram_chrrom_banks}) {
    Sunsoft4 damaged = loaded;
    (damaged.*window).bank_size_shift = 70;
    StateCheck check;
    damaged.validate(check);
    EXPECT_FALSE(check.ok());
    damaged = loaded;
    (damaged.*window).bankings.resize(2);  // too few pages for $2000-$2FFF
    StateCheck short_check;
    damaged.validate(short_check);
    EXPECT_FALSE(short_check.ok());
  }
}

}  // namespace
