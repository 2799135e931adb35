#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapper/mmc5.h"
#include "test_cart.h"

namespace {

// ROM bank numbers here stop at 15, so bit 6 is free to mark RAM: 0x45 can only be RAM bank 5,
// while 5 is ROM bank 5.
constexpr uint8_t kRamMark = 0x40;  // PRG-RAM bytes hold this OR their 8 KB bank number

// 128 KB PRG-ROM (each byte its 8 KB bank number), 64 KB PRG-RAM (kRamMark OR its 8 KB bank
// number) and CHR-ROM of `chr_8kb` banks whose bytes number their `chr_unit` banks.
Cart mmc5_cart(uint8_t chr_8kb = 32, uint64_t chr_unit = 0x400) {
  Cart cart = load_cart(TestImage{.mapper = 5,
                                  .prg_banks = 8,
                                  .chr_banks = chr_8kb,
                                  .byte8 = 8,  // 8 KB units
                                  .prg_unit = 0x2000,
                                  .chr_unit = chr_unit});
  for (size_t i = 0; i < cart.sram.size(); ++i) cart.sram[i] = uint8_t(kRamMark | (i / 0x2000));
  return cart;
}

// The cast is unchecked: the cartridge must have been loaded with mapper 5.
MMC5& board_of(Cart& cart) {
  return static_cast<MMC5&>(*cart.mapper);
}

TEST(Mmc5, prg_modes_map_rom_and_ram_slots) {
  struct Case {
    const char* name;
    CpuWrites writes;
    std::array<uint8_t, 5> shown;  // $6000, $8000, $A000, $C000, $E000
  };
  constexpr uint8_t R = kRamMark;
  const Case cases[] = {
      {"power-up: RAM at $6000, last bank at $E000", {}, {R, 0, 0, 0, 15}},
      {"8 KB: $5114 = $05 is RAM bank 5", {{0x5114, 0x05}}, {R, R | 5, 0, 0, 15}},
      {"8 KB: each slot its own register",
       {{0x5113, 0x0B}, {0x5114, 0x83}, {0x5115, 0x84}, {0x5116, 0x02}, {0x5117, 0x8E}},
       {R | 3, 3, 4, R | 2, 14}},
      {"32 KB: $5117 alone, always ROM",
       {{0x5100, 0}, {0x5114, 0x01}, {0x5116, 0x02}, {0x5117, 0x86}},
       {R, 4, 5, 6, 7}},
      {"16 KB: $5115's RAM bit covers $8000-$BFFF",
       {{0x5100, 1}, {0x5114, 0x87}, {0x5115, 0x03}, {0x5117, 0x85}},
       {R, R | 2, R | 3, 4, 5}},
      {"16 KB: ROM", {{0x5100, 1}, {0x5115, 0x87}, {0x5117, 0x8B}}, {R, 6, 7, 10, 11}},
      {"mixed: 16 KB, 8 KB, 8 KB",
       {{0x5100, 2}, {0x5114, 0x05}, {0x5115, 0x87}, {0x5116, 0x01}, {0x5117, 0x89}},
       {R, 6, 7, R | 1, 9}},
      {"a mode change re-banks from the registers",
       {{0x5114, 0x83}, {0x5115, 0x84}, {0x5100, 1}},
       {R, 4, 5, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = mmc5_cart();
    cpu_write_all(cart, {{0x5102, 0x02}, {0x5103, 0x01}});  // RAM writes unlocked
    cpu_write_all(cart, c.writes);
    for (uint16_t slot = 0; slot < 5; ++slot) {
      const auto addr = uint16_t(0x6000 + slot * 0x2000 + 0x123);
      EXPECT_EQ(cpu_read(cart, addr), c.shown[slot]) << "slot " << slot;
      // RAM slots take writes; ROM slots never change.
      cpu_write(cart, addr, 0xA5);
      const bool ram = (c.shown[slot] & kRamMark) != 0;
      EXPECT_EQ(cpu_read(cart, addr), ram ? 0xA5 : c.shown[slot]) << "slot " << slot;
    }
  }
}

// The 3-bit RAM bank names a chip socket (bit 2) and a page in it (bits 1-0); which pages exist
// depends on the board's RAM. Each bank gets its number written at $6000 and is read back after
// all eight writes: banks that share a page show the last number written to it.
TEST(Mmc5, ram_banks_follow_the_boards_chips) {
  constexpr int kNone = -1;
  struct Case {
    const char* board;
    TestImage image;
    std::array<int, 8> page;  // the 8 KB page of PRG-RAM each bank shows
  };
  const Case cases[] = {
      {"EKROM, 8 KB",
       {.mapper = 5, .nes2 = true, .byte10 = 0x07},
       {0, 0, 0, 0, kNone, kNone, kNone, kNone}},
      {"ETROM, 8 KB + 8 KB",
       {.mapper = 5, .flags6 = 0x02, .nes2 = true, .byte10 = 0x77},
       {0, 0, 0, 0, 1, 1, 1, 1}},
      {"EWROM, 32 KB",
       {.mapper = 5, .nes2 = true, .byte10 = 0x09},
       {0, 1, 2, 3, kNone, kNone, kNone, kNone}},
      {"iNES 1.0: 64 KB", {.mapper = 5}, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    TestImage image = c.image;
    image.prg_banks = 8;
    Cart cart = load_cart(image);
    cpu_write_all(cart, {{0x5102, 0x02}, {0x5103, 0x01}});
    for (uint8_t bank = 0; bank < 8; ++bank) {
      cpu_write(cart, 0x5113, bank);
      cpu_write(cart, 0x6000, uint8_t(0x10 + bank));
    }
    std::array<int, 8> last_written_to_page{};
    for (int bank = 0; bank < 8; ++bank) {
      if (c.page[bank] != kNone) last_written_to_page[c.page[bank]] = 0x10 + bank;
    }
    for (uint8_t bank = 0; bank < 8; ++bank) {
      cpu_write(cart, 0x5113, bank);
      const uint8_t read = cpu_read(cart, 0x6000);
      if (c.page[bank] == kNone) {
        EXPECT_EQ(read, 0xFF) << "bank " << int(bank) << " should answer nothing";
      } else {
        EXPECT_EQ(read, last_written_to_page[c.page[bank]]) << "bank " << int(bank);
        EXPECT_EQ(cart.sram[c.page[bank] * 0x2000], read) << "bank " << int(bank);
      }
    }
  }
}

// Writes reach PRG-RAM only while $5102 holds %10 and $5103 %01 in their low bits; reads do not
// depend on them. Both power up protected.
TEST(Mmc5, ram_writes_need_both_unlock_patterns) {
  struct Case {
    CpuWrites locks;
    bool written;
  };
  const Case cases[] = {
      {{}, false},
      {{{0x5102, 0x02}, {0x5103, 0x01}}, true},
      {{{0x5102, 0xFE}, {0x5103, 0x05}}, true},
      {{{0x5102, 0x02}}, false},
      {{{0x5103, 0x01}}, false},
      {{{0x5102, 0x01}, {0x5103, 0x02}}, false},
      {{{0x5102, 0x02}, {0x5103, 0x01}, {0x5102, 0x00}}, false},
  };
  for (const Case& c : cases) {
    Cart cart = mmc5_cart();
    cpu_write_all(cart, c.locks);
    cpu_write_all(cart, {{0x5114, 0x01}, {0x6010, 0xA5}, {0x8010, 0xA5}});  // $8000: RAM bank 1
    EXPECT_EQ(cpu_read(cart, 0x6010), c.written ? 0xA5 : kRamMark)
        << testing::PrintToString(c.locks);
    EXPECT_EQ(cpu_read(cart, 0x8010), c.written ? 0xA5 : kRamMark | 1);
  }
}

// Registers R0-R11 ($5120-$512B) hold 1-12. Each mode counts a register in its own page size and
// takes the last register of each group of pages.
TEST(Mmc5, chr_modes_take_their_registers_in_page_units) {
  struct Case {
    uint8_t mode;
    std::array<uint8_t, 8> sprite;
    std::array<uint8_t, 8> background;
  };
  // Register Rn holds n + 1. In mode 0 the sprite set uses R7 = 8 in 8 KB units, so it starts at 1
  // KB bank 8 * 8 = 64. In mode 2, R1 = 2 in 2 KB units gives banks 4 and 5. The background set
  // has four registers covering 4 KB, so except in mode 0 its upper half repeats the lower.
  const Case cases[] = {
      {0, {64, 65, 66, 67, 68, 69, 70, 71}, {96, 97, 98, 99, 100, 101, 102, 103}},
      {1, {16, 17, 18, 19, 32, 33, 34, 35}, {48, 49, 50, 51, 48, 49, 50, 51}},
      {2, {4, 5, 8, 9, 12, 13, 16, 17}, {20, 21, 24, 25, 20, 21, 24, 25}},
      {3, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    // Both orders must end alike: a mode write has to recompute the banks from register values
    // stored earlier under another page size.
    for (bool mode_first : {true, false}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + (mode_first ? " first" : " last"));
      Cart cart = mmc5_cart();
      MMC5& board = board_of(cart);
      board.notify_ppuctrl(0x20);  // 8x16 sprites keep the sets apart
      if (mode_first) cpu_write(cart, 0x5101, c.mode);
      for (uint16_t r = 0; r < 12; ++r) cpu_write(cart, uint16_t(0x5120 + r), uint8_t(r + 1));
      if (!mode_first) cpu_write(cart, 0x5101, c.mode);
      for (uint16_t page = 0; page < 8; ++page) {
        const auto addr = uint16_t(page * 0x400 + 0x3FF);
        // The fetch state picks the set, so it is switched before each read of the same address.
        board.notify_ppu_state(PpuState::FetchSpr);
        EXPECT_EQ(ppu_read(cart, addr), c.sprite[page]) << "sprite page " << page;
        board.notify_ppu_state(PpuState::FetchBg);
        EXPECT_EQ(ppu_read(cart, addr), c.background[page]) << "background page " << page;
      }
    }
  }
}

TEST(Mmc5, pattern_fetches_pick_the_sprite_or_background_set) {
  struct Case {
    const char* name;
    bool sprites_8x16;
    uint8_t mask;
    PpuState state;
    bool background_written_last;
    bool background;
  };
  // Where the write order must not matter, the set written last is the wrong one, so a board that
  // merely followed the last write would fail. Only the two 8x16 vertical blank rows follow it.
  // Their masks, 0x08 and 0x10, show that background or sprites alone count as rendering on.
  const Case cases[] = {
      {"8x16, background fetch", true, 0x18, PpuState::FetchBg, false, true},
      {"8x16, sprite fetch", true, 0x18, PpuState::FetchSpr, true, false},
      {"8x16, vertical blank after background writes", true, 0x08, PpuState::Vblank, true, true},
      {"8x16, vertical blank after sprite writes", true, 0x10, PpuState::Vblank, false, false},
      {"8x16, rendering off", true, 0x00, PpuState::FetchBg, true, false},
      {"8x8 sprites use one set only", false, 0x18, PpuState::FetchBg, true, false},
      {"8x8 sprites in vertical blank", false, 0x18, PpuState::Vblank, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = mmc5_cart();
    MMC5& board = board_of(cart);
    board.notify_ppuctrl(c.sprites_8x16 ? 0x20 : 0x00);
    // The sprite set shows bank 1 at $0000, the background set bank 9.
    auto write_sprite_set = [&] {
      for (uint16_t r = 0; r < 8; ++r) cpu_write(cart, uint16_t(0x5120 + r), 1);
    };
    auto write_background_set = [&] {
      for (uint16_t r = 0; r < 4; ++r) cpu_write(cart, uint16_t(0x5128 + r), 9);
    };
    if (c.background_written_last) {
      write_sprite_set();
      write_background_set();
    } else {
      write_background_set();
      write_sprite_set();
    }
    board.notify_ppumask(c.mask);
    board.notify_ppu_state(c.state);
    EXPECT_EQ(ppu_read(cart, 0x0000), c.background ? 9 : 1);
  }
}

// The pages the board names for the PPU's page table hold, byte for byte, what its mapping gives
// each fetch of that phase; in the extended-attribute mode, where a fetch depends on the one
// before, it names none.
TEST(Mmc5, fetch_pages_hold_what_the_mapping_fetches) {
  struct Case {
    const char* name;
    bool sprites_8x16;
    uint8_t mask;
    uint8_t exram_mode;
    uint8_t sources;  // $5105
  };
  const Case cases[] = {
      {"8x16 sprites, rendering, CIRAM and ExRAM and fill", true, 0x18, 0, 0xE4},
      {"8x16 sprites, rendering off", true, 0x00, 0, 0xE4},
      {"8x8 sprites", false, 0x18, 0, 0x1B},
      {"ExRAM as CPU RAM reads 0 as a nametable", true, 0x08, 2, 0xAA},
      {"ExRAM read-only", false, 0x10, 3, 0x9C},
      {"fill mode everywhere", true, 0x18, 0, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = mmc5_cart();
    MMC5& board = board_of(cart);
    cpu_write_all(cart, {{0x5104, 2}, {0x5101, 3}, {0x5106, 0x3C}, {0x5107, 0x01}});
    for (uint16_t i = 0; i < 0x400; ++i) cpu_write(cart, uint16_t(0x5C00 + i), uint8_t(i * 7));
    for (uint16_t r = 0; r < 12; ++r) cpu_write(cart, uint16_t(0x5120 + r), uint8_t(3 * r + 1));
    for (uint64_t i = 0; i < cart.ciram.size(); ++i) cart.ciram[i] = uint8_t(i ^ (i >> 8));
    cpu_write_all(cart, {{0x5104, c.exram_mode}, {0x5105, c.sources}});
    board.notify_ppuctrl(c.sprites_8x16 ? 0x20 : 0x00);
    board.notify_ppumask(c.mask);
    for (PpuState phase : {PpuState::FetchBg, PpuState::FetchSpr}) {
      board.notify_ppu_state(phase);
      const unsigned pages = phase == PpuState::FetchSpr ? 8 : 12;
      for (unsigned p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const FetchPage page = board.fetch_page(cart.cfg, phase, p);
        const std::vector<uint8_t>& mem = page.kind == FetchPage::Kind::Chr ? cart.chr : cart.ciram;
        ASSERT_NE(page.kind, FetchPage::Kind::None);
        for (uint16_t i = 0; i < 0x400; ++i) {
          const uint8_t named =
              page.kind == FetchPage::Kind::Memory ? page.memory[i] : mem.at(page.offset + i);
          ASSERT_EQ(named, ppu_read(cart, uint16_t(p * 0x400 + i))) << "offset " << i;
        }
      }
    }
    cpu_write(cart, 0x5104, 1);
    for (unsigned p = 0; p < 12; ++p)
      EXPECT_EQ(board.fetch_page(cart.cfg, PpuState::FetchBg, p).kind, FetchPage::Kind::None);
  }
}

// The count of line notifications the board names is the one whose call raises the IRQ: the
// PPU lets the bus run up to it without a look at the board in between.
TEST(Mmc5, note_events_name_the_line_call_that_raises_the_irq) {
  struct Case {
    uint8_t value;
    int lines_in_frame;  // line calls before the question; -1: outside a frame
  };
  const Case cases[] = {{1, -1},   {100, -1},  {0, -1},   {100, 0}, {100, 50},
                        {100, 99}, {100, 100}, {10, 200}, {0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("value " + std::to_string(c.value) + ", lines " +
                 std::to_string(c.lines_in_frame));
    Cart cart = mmc5_cart();
    MMC5& board = board_of(cart);
    cpu_write(cart, 0x5203, c.value);
    for (int i = 0; i <= c.lines_in_frame; ++i) board.notify_new_scanline();
    cpu_read(cart, 0x5204);  // a match before the question is acknowledged
    cpu_write(cart, 0x5204, 0x80);
    const PpuNoteEvents events = board.ppu_note_events();
    EXPECT_FALSE(events.vblank_note);
    ASSERT_LT(events.steady_scanline_notes, 300u);
    for (uint64_t call = 0; call < events.steady_scanline_notes; ++call) {
      board.notify_new_scanline();
      ASSERT_FALSE(board.poll_irq()) << "call " << call;
    }
    board.notify_new_scanline();
    EXPECT_TRUE(board.poll_irq());
    // Raised, the line falls with the next frame's end or start.
    EXPECT_EQ(board.ppu_note_events().steady_scanline_notes, 0u);
    EXPECT_TRUE(board.ppu_note_events().vblank_note);
    cpu_write(cart, 0x5204, 0x00);
    EXPECT_EQ(board.ppu_note_events().steady_scanline_notes, Mapper::kIrqSteady);
  }
}

TEST(Mmc5, exram_cpu_access_follows_its_mode) {
  struct Case {
    const char* name;
    uint8_t mode;
    bool in_frame;
    bool lands;
    uint8_t read;
  };
  // Modes 0 and 1 take CPU writes only inside a frame and read back 0xFF; mode 2 is plain memory;
  // mode 3 can be read but not written.
  const Case cases[] = {
      {"nametable, outside a frame: lost", 0, false, false, 0xFF},
      {"nametable, inside a frame", 0, true, true, 0xFF},
      {"extended attributes, inside a frame", 1, true, true, 0xFF},
      {"extended attributes, outside a frame: lost", 1, false, false, 0xFF},
      {"CPU read-write", 2, false, true, 0x22},
      {"CPU read-only, inside a frame", 3, true, false, 0x11},
      {"CPU read-only", 3, false, false, 0x11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = mmc5_cart();
    MMC5& board = board_of(cart);
    // Seeds the byte in mode 2, the one mode in this table that accepts a write outside a frame,
    // before switching to the mode under test.
    cpu_write_all(cart, {{0x5104, 2}, {0x5FF0, 0x11}, {0x5104, c.mode}});
    if (c.in_frame) board.notify_new_scanline();
    ASSERT_EQ(board.ppu_in_frame, c.in_frame);
    cpu_write(cart, 0x5FF0, 0x22);
    // Looks into the array directly, because in modes 0 and 1 the CPU read gives 0xFF whether or
    // not the write landed. The index is 0x5FF0 - 0x5C00 = 0x3F0.
    EXPECT_EQ(board.exram[0x3F0], c.lands ? 0x22 : 0x11);
    EXPECT_EQ(cpu_read(cart, 0x5FF0), c.read);
  }
}

TEST(Mmc5, nametable_sources_and_fill_mode) {
  Cart cart = mmc5_cart();
  MMC5& board = board_of(cart);
  // $2000 CIRAM 0, $2400 CIRAM 1, $2800 ExRAM, $2C00 fill.
  cpu_write_all(cart, {{0x5105, 0xE4}, {0x5106, 0x3C}, {0x5107, 0x06}, {0x5104, 0}});
  // $5105 holds two bits per nametable, lowest first: 0xE4 is 11 10 01 00, giving sources 0, 1, 2,
  // 3. Only the first two are in CIRAM, so only they are checked as banks.
  EXPECT_EQ(nametable_banks(cart)[0], 0u);
  EXPECT_EQ(nametable_banks(cart)[1], 1u);
  ppu_write(cart, 0x2400, 0x77);
  EXPECT_EQ(cart.ciram[0x400], 0x77);
  for (uint16_t addr : {0x2C00, 0x2C55, 0x2FBF}) EXPECT_EQ(ppu_read(cart, addr), 0x3C);
  // The last 64 bytes are attributes. The two palette bits fill all four fields of the byte: 2 is
  // binary 10, repeated 10101010 = 0xAA.
  for (uint16_t addr : {0x2FC0, 0x2FFF}) EXPECT_EQ(ppu_read(cart, addr), 0xAA);  // palette 2
  ppu_write(cart, 0x2C10, 0x99);                                                 // dropped
  EXPECT_EQ(ppu_read(cart, 0x2C10), 0x3C);
  // ExRAM as a nametable while its mode allows, otherwise it reads 0.
  ppu_write(cart, 0x2BFF, 0x5E);
  EXPECT_EQ(board.exram[0x3FF], 0x5E);
  EXPECT_EQ(ppu_read(cart, 0x2BFF), 0x5E);
  cpu_write(cart, 0x5104, 2);
  EXPECT_EQ(ppu_read(cart, 0x2BFF), 0x00);
  // 0x50 is 01 01 00 00, so the first two nametables share CIRAM bank 0 and the last two bank 1.
  cpu_write(cart, 0x5105, 0x50);
  EXPECT_EQ(nametable_banks(cart), (std::vector<uint64_t>{0, 0, 1, 1}));
}

// ExRAM byte $C7 for the tile at nametable offset 5: palette 3, 4 KB CHR bank 7 of the 256 KB
// block named by $5130. CHR is 512 KB whose bytes number their 4 KB banks.
TEST(Mmc5, extended_attributes_give_each_tile_its_bank_and_palette) {
  struct Case {
    const char* name;
    uint8_t hi;
    uint8_t mask;
    PpuState state;
    uint8_t attribute;
    uint8_t pattern;
  };
  // 0xC7 splits into 11 and 000111: palette 3 repeated gives attribute 0xFF, and the low six bits
  // give bank 7. $5130 = 1 adds 64 banks of 4 KB. Sprite fetches, and fetches with rendering off,
  // show bank 2 from $5123 instead.
  const Case cases[] = {
      {"background fetch", 0, 0x18, PpuState::FetchBg, 0xFF, 7},
      {"background fetch, upper 256 KB", 1, 0x18, PpuState::FetchBg, 0xFF, 64 + 7},
      {"sprite fetch uses the sprite set", 1, 0x18, PpuState::FetchSpr, 0xFF, 2},
      {"rendering off: plain nametable and sprite set", 0, 0x00, PpuState::FetchBg, 0x00, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart = mmc5_cart(64, 0x1000);
    MMC5& board = board_of(cart);
    // ExRAM is filled in mode 2, since mode 1 would lose the write outside a frame. $5C05 is ExRAM
    // offset 5, matching the tile at $2005. CHR mode 1 makes $5123 a 4 KB bank for $0000-$0FFF.
    cpu_write_all(cart, {{0x5101, 1}, {0x5123, 2}, {0x5104, 2}, {0x5C05, 0xC7}, {0x5104, 1}});
    cpu_write(cart, 0x5130, c.hi);
    board.notify_ppumask(c.mask);
    board.notify_ppu_state(c.state);
    cart.ciram[5] = 0x42;
    // This read must come first. The pattern address that follows does not carry the tile's
    // nametable offset, so the board has to remember it from here to find ExRAM byte 5.
    EXPECT_EQ(ppu_read(cart, 0x2005), 0x42);  // the tile byte comes from its nametable
    EXPECT_EQ(ppu_read(cart, 0x23C1), c.attribute);
    EXPECT_EQ(ppu_read(cart, 0x0013), c.pattern);
  }
}

// One frame's notifications as the PPU sends them with rendering on: vertical blank, then dot 3
// of the pre-render line and of lines 0-239. Returns the line of the first IRQ request.
std::optional<int> irq_line_of_frame(MMC5& board) {
  board.notify_ppu_state(PpuState::Vblank);
  for (int line = -1; line < 240; ++line) {
    board.notify_new_scanline();
    if (board.poll_irq()) return line;
  }
  return std::nullopt;
}

TEST(Mmc5, scanline_compare_fires_on_the_line_before_its_value) {
  struct Case {
    uint8_t value;
    std::optional<int> line;
  };
  const Case cases[] = {{0, std::nullopt},  {1, 0}, {100, 99}, {240, 239}, {241, std::nullopt},
                        {255, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE("value " + std::to_string(c.value));
    Cart cart = mmc5_cart();
    cpu_write_all(cart, {{0x5203, c.value}, {0x5204, 0x80}});
    EXPECT_EQ(irq_line_of_frame(board_of(cart)), c.line);
  }
}

TEST(Mmc5, irq_status_read_acknowledges_and_enable_raises_a_pending_match) {
  Cart cart = mmc5_cart();
  MMC5& board = board_of(cart);
  cpu_write(cart, 0x5203, 10);
  ASSERT_EQ(irq_line_of_frame(board), std::nullopt);  // matched, but not enabled
  EXPECT_TRUE(board.irq_pending);
  cpu_write(cart, 0x5204, 0x80);
  EXPECT_TRUE(board.poll_irq());
  // Bit 7 reports the pending match and bit 6 the open frame, which irq_line_of_frame never
  // closed. The read itself clears bit 7, so the next one gives 0x40.
  EXPECT_EQ(cpu_read(cart, 0x5204), 0xC0);
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(cpu_read(cart, 0x5204), 0x40);
  ASSERT_EQ(irq_line_of_frame(board), 9);
  cpu_write(cart, 0x5204, 0x00);  // disabling drops the line, the match stays pending
  EXPECT_FALSE(board.poll_irq());
  EXPECT_EQ(cpu_read(cart, 0x5204), 0xC0);
}

TEST(Mmc5, frame_ends_at_nmi_vector_reads_and_when_rendering_turns_on) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE("way " + std::to_string(way));
    Cart cart = mmc5_cart();
    MMC5& board = board_of(cart);
    board.notify_ppu_state(PpuState::Vblank);
    for (int i = 0; i < 5; ++i) board.notify_new_scanline();
    // The first of the five notifications starts the frame at 0, so the count is one less than
    // their number.
    ASSERT_EQ(board.irq_count, 4);
    if (way == 0) cpu_read(cart, 0xFFFA);
    if (way == 1) cpu_read(cart, 0xFFFB);
    if (way == 2) {
      // Rendering off already hides the frame; the following 0x08 turns it back on, and that must
      // not resume the old count.
      board.notify_ppumask(0x00);
      EXPECT_FALSE(board.ppu_in_frame);
      board.notify_ppumask(0x08);
    }
    EXPECT_FALSE(board.ppu_in_frame);
    EXPECT_EQ(board.irq_count, 0);
    EXPECT_EQ(cpu_read(cart, 0x5204) & 0x40, 0);
    board.notify_new_scanline();  // starts a new frame
    EXPECT_EQ(cpu_read(cart, 0x5204), 0x40);
  }
}

TEST(Mmc5, multiplier_gives_the_16_bit_product) {
  // Each row is two factors, then the low and high product bytes: 0xFF * 0xFF = 0xFE01 reads as
  // 0x01 and 0xFE, and 12 * 11 = 132 as 0x84 and 0x00.
  const std::array<std::array<uint8_t, 4>, 4> cases = {{
      {0xFF, 0xFF, 0x01, 0xFE},
      {0x00, 0x7B, 0x00, 0x00},
      {0x10, 0x10, 0x00, 0x01},
      {0x0C, 0x0B, 0x84, 0x00},
  }};
  for (const auto& c : cases) {
    Cart cart = mmc5_cart();
    cpu_write_all(cart, {{0x5205, c[0]}, {0x5206, c[1]}});
    EXPECT_EQ(cpu_read(cart, 0x5205), c[2]);
    EXPECT_EQ(cpu_read(cart, 0x5206), c[3]);
  }
}

void run_cycles(MMC5& board, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) board.run_sound(1);
}

// Cycles within a sound frame count from 0, so its length is one more than the number of its last
// cycle.
constexpr uint64_t kSoundFrame = MMC5::kSoundFrameLastCycle + 1;

TEST(Mmc5, pulse_lengths_and_envelopes_step_every_sound_frame) {
  Cart cart = mmc5_cart();
  MMC5& board = board_of(cart);
  // Pulse 1: length 2 (index 3), envelope decaying from 15 one step per clock; pulse 2: 254.
  cpu_write_all(cart, {{0x5015, 0x03}, {0x5000, 0x80}, {0x5003, 0x18}, {0x5007, 0x08}});
  EXPECT_EQ(cpu_read(cart, 0x5015), 0x03);
  run_cycles(board, kSoundFrame - 1);
  EXPECT_EQ(board.pulse1.length.count, 2);
  run_cycles(board, 1);
  EXPECT_EQ(board.pulse1.length.count, 1);
  // The first clock only starts the envelope at 15; the two after it bring the decay to 13.
  EXPECT_EQ(board.pulse1.envelope.decay_count, 15);
  run_cycles(board, 2 * kSoundFrame);
  EXPECT_EQ(board.pulse1.length.count, 0);
  EXPECT_EQ(board.pulse1.envelope.decay_count, 13);
  // Only pulse 2 still has length left, so just bit 1 is set.
  EXPECT_EQ(cpu_read(cart, 0x5015), 0x02);
  cpu_write(cart, 0x5015, 0x00);
  EXPECT_EQ(cpu_read(cart, 0x5015), 0x00);
  // There is no sweep unit behind $5001.
  cpu_write(cart, 0x5001, 0xFF);
  EXPECT_FALSE(board.pulse1.sweep_enabled);
}

// Duty 50 %, constant volume 15, period 30: the level alternates between 0 and 15 steps of the
// board's weight, high for half of every 16 x 31 CPU cycles; disabled, the board is silent.
TEST(Mmc5, pulse_output_enters_the_mix_at_the_boards_level) {
  for (uint16_t base : {0x5000, 0x5004}) {
    SCOPED_TRACE("pulse at " + std::to_string(base));
    Cart cart = mmc5_cart();
    MMC5& board = board_of(cart);
    cpu_write_all(
        cart, {{0x5015, 0x03}, {base, 0xBF}, {uint16_t(base + 2), 30}, {uint16_t(base + 3), 0x00}});
    uint64_t high = 0;
    for (uint64_t i = 0; i < 16 * 31 * 4; ++i) {
      const float s = board.get_sample();
      ASSERT_TRUE(s == 0.0f || s == 15 * 0.00752f) << s;  // the APU pulse's level
      high += s != 0.0f;
      board.run_sound(1);
    }
    EXPECT_EQ(high, 8u * 31 * 4);
    cpu_write(cart, 0x5015, 0x00);
    for (uint64_t i = 0; i < 1000; ++i) {
      ASSERT_EQ(board.get_sample(), 0.0f);
      board.run_sound(1);
    }
  }
}

TEST(Mmc5, degenerate_memories_stay_in_bounds) {
  // One 16 KB PRG bank of zeros, no CHR memory at all, the default 8 KB of PRG-RAM.
  Cart cart = load_cart(TestImage{.mapper = 5, .prg_banks = 1, .chr_banks = 0, .nes2 = true});
  ASSERT_TRUE(cart.chr.empty());
  MMC5& board = board_of(cart);
  for (uint8_t value : {0x00, 0xFF, 0x7F, 0x81}) {
    for (uint32_t addr = 0x5000; addr <= 0x5206; ++addr) cpu_write(cart, uint16_t(addr), value);
    cpu_write(cart, 0x5100, 0);  // all ROM from $8000
    board.notify_ppumask(0x18);
    for (PpuState state : {PpuState::FetchBg, PpuState::FetchSpr, PpuState::Vblank}) {
      board.notify_ppu_state(state);
      for (uint32_t addr = 0; addr < 0x2000; addr += 0x41) {
        ASSERT_EQ(ppu_read(cart, uint16_t(addr)), 0);
      }
      for (uint32_t addr = 0x2000; addr < 0x3000; addr += 0x3D) ppu_read(cart, uint16_t(addr));
    }
    for (uint32_t addr = 0x8000; addr <= 0xFFFF; addr += 0x101) {
      ASSERT_EQ(cpu_read(cart, uint16_t(addr)), 0) << std::hex << addr;
    }
    // RAM banks 0-3 all show the one 8 KB chip; 4-7 name a chip the board lacks.
    cpu_write_all(cart, {{0x5102, 0x02}, {0x5103, 0x01}, {0x5113, uint8_t(value & 3)}});
    cpu_write(cart, 0x7FFF, value);
    EXPECT_EQ(cart.sram[0x1FFF], value);
    cpu_write(cart, 0x5113, 4);
    cpu_write(cart, 0x7FFF, uint8_t(~value));
    EXPECT_EQ(cart.sram[0x1FFF], value);
  }
}

TEST(Mmc5, refuses_loaded_states_it_cannot_run) {
  Cart cart = mmc5_cart();
  const MMC5& built = board_of(cart);
  StateCheck fine;
  built.validate(fine);
  EXPECT_TRUE(fine.ok()) << fine.problem();
  // Works on a copy, and reassigns it from `built` before each later case so that just one field
  // is bad at a time.
  MMC5 loaded = built;
  // One entry short of the eight 1 KB pages of the pattern area.
  loaded.bg_banks.bankings.resize(7);
  StateCheck short_set;
  loaded.validate(short_set);
  EXPECT_FALSE(short_set.ok());
  loaded = built;
  loaded.pulse2.duty_idx = 8;
  StateCheck bad_pulse;
  loaded.validate(bad_pulse);
  EXPECT_EQ(bad_pulse.problem(), "invalid value 8 for field `pulse2.duty_idx`, expected 0 to 7");
  loaded = built;
  loaded.cycles = 7458;
  StateCheck bad_cycles;
  loaded.validate(bad_cycles);
  EXPECT_FALSE(bad_cycles.ok());
}

}  // namespace
