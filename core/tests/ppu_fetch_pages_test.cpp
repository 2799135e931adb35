// The PPU's fetch pages: pointers to the 1 KB pieces of memory its fetches read, built from the
// cartridge's windows or from a board's own mapping, and looked at again after every bank
// write. Every pointer must read what the board's mapping reads, through any sequence of
// register writes; a page that moved is built anew and the others are kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mapper/board_hooks.h"
#include "mapper/board_table.h"
#include "ppu/fetch_pages.h"
#include "test_cart.h"

namespace {

struct PageCounts {
  int pages = 0;                // pointers seen
  int chr_nametable_pages = 0;  // pointers at $2000-$2FFF into CHR memory
};

// Writes random values to random board registers and then holds every page pointer to the
// board's mapping, byte by byte. The same FetchPages follows the whole sequence, so pages kept
// from an earlier look must still be right.
PageCounts check_pages_through_writes(Cart& cart, FetchSource source, const FetchWatch& watch,
                                      uint32_t seed) {
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint16_t(seed >> 8); };
  PageCounts counts;
  FetchPages pages;
  for (int round = 0; round < 120; ++round) {
    for (int w = 0; w < 3; ++w)
      cpu_write(cart, uint16_t(0x4020 + next() % 0xBFE0), uint8_t(next()));
    pages.mark_stale();
    pages.refresh_if_needed(cart, source);
    for (uint16_t page_addr = 0; page_addr < 0x3000; page_addr += 0x400) {
      const uint8_t* page = pages.page(page_addr);
      if (page == nullptr) continue;
      ++counts.pages;
      const bool in_chr = page >= cart.chr.data() && page < cart.chr.data() + cart.chr.size();
      if (page_addr >= 0x2000 && in_chr) ++counts.chr_nametable_pages;
      for (uint16_t addr = page_addr; addr < page_addr + 0x400; ++addr) {
        if (watch.contains(addr)) continue;  // such a fetch takes the board's call
        if (page[addr & FetchPages::kPageMask] != ppu_read(cart, addr)) {
          ADD_FAILURE() << "round " << round << " $" << std::hex << addr;
          return counts;
        }
      }
    }
  }
  return counts;
}

TEST(FetchPages, pages_read_what_every_board_maps_through_any_register_writes) {
  int mapped_boards = 0;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row row) {
    using Board = typename Row::Type;
    constexpr BoardHooks hooks = hooks_of<Board>();
    if constexpr (!hooks.ppu.maps_ppu_addr || hooks.ppu.mapping_follows_cpu_writes) {
      const FetchSource source =
          hooks.ppu.maps_ppu_addr ? FetchSource::BoardMapping : FetchSource::Windows;
      for (uint16_t mapper : row.mappers) {
        SCOPED_TRACE(testing::Message() << Board::kTypeName << " mapper " << mapper);
        // 256 KB of CHR-ROM, different in every byte of a 1 KB page and in every bank.
        Cart cart =
            load_cart(TestImage{.mapper = mapper,
                                .prg_banks = 16,
                                .chr_banks = 32,
                                .nes2 = true,
                                .submapper = uint8_t(row.submapper < 0 ? 0 : row.submapper)});
        for (size_t i = 0; i < cart.chr.size(); ++i) cart.chr[i] = uint8_t(i * 7 + (i >> 10));
        for (size_t i = 0; i < cart.ciram.size(); ++i) cart.ciram[i] = uint8_t(i * 3 + 1);
        const PageCounts counts =
            check_pages_through_writes(cart, source, hooks.ppu.fetch_watch, mapper);
        if (::testing::Test::HasFailure()) return;
        EXPECT_GT(counts.pages, 0);
        if (source == FetchSource::BoardMapping) ++mapped_boards;
        // The boards that show CHR-ROM in the nametables get pages there too.
        if constexpr (std::is_same_v<Board, VRC6> || std::is_same_v<Board, Namco129_163> ||
                      std::is_same_v<Board, Sunsoft4>) {
          EXPECT_GT(counts.chr_nametable_pages, 0);
        }
      }
    }
  });
  // VRC6 (twice), Namco 163, the CHR-protected CNROM, GTROM, Irem LROG017, Sunsoft-2 (twice),
  // Sunsoft-4, TQROM, MMC2 and MMC4.
  EXPECT_GE(mapped_boards, 12);
}

// A board that counts the mapping calls the pages make, with a 1 KB CHR page it can move.
struct CountingMapBoard final : Mapper {
  uint64_t bank = 0;
  int calls = 0;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    ++calls;
    if (addr < 0x0400) return PpuTarget::chr(bank * 0x400 + addr);
    return Mapper::map_ppu_addr(cfg, addr);
  }
  std::string_view type_name() const override { return "CountingMap"; }
};

TEST(FetchPages, a_bank_write_builds_only_the_pages_that_moved) {
  Cart cart = load_cart(TestImage{.chr_banks = 2});
  cart.mapper = std::make_unique<CountingMapBoard>();
  auto& board = static_cast<CountingMapBoard&>(*cart.mapper);
  FetchPages pages;
  pages.refresh_if_needed(cart, FetchSource::BoardMapping);
  EXPECT_EQ(board.calls, 2 * 12);  // the first and last byte of every page
  ASSERT_TRUE(pages.complete());
  const uint8_t* second = pages.page(0x0400);
  // Nothing moved: one look per page.
  board.calls = 0;
  pages.mark_stale();
  pages.refresh_if_needed(cart, FetchSource::BoardMapping);
  EXPECT_EQ(board.calls, 12);
  // Page 0 moved: it alone is built again.
  board.bank = 5;
  board.calls = 0;
  pages.mark_stale();
  pages.refresh_if_needed(cart, FetchSource::BoardMapping);
  EXPECT_EQ(board.calls, 12 + 1);
  EXPECT_EQ(pages.page(0x0000), cart.chr.data() + 5 * 0x400);
  EXPECT_EQ(pages.page(0x0400), second);
  // A replaced memory builds every page again.
  cart.chr = std::vector<uint8_t>(cart.chr);
  board.calls = 0;
  pages.refresh_if_needed(cart, FetchSource::BoardMapping);
  EXPECT_EQ(board.calls, 2 * 12);
  EXPECT_EQ(pages.page(0x0000), cart.chr.data() + 5 * 0x400);
}

// A mapping that places a page in pieces (banks under 1 KB in a loaded state), or onto a board's
// own memory, gets no pointer: those fetches take the full read.
TEST(FetchPages, pages_that_are_not_one_piece_of_memory_get_no_pointer) {
  struct SplitBoard final : Mapper {
    PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
      if (addr < 0x0400) return PpuTarget::chr((addr & 0x200) ? 0x1000 + addr : addr);
      if (addr < 0x0800) return PpuTarget::board(addr);
      if (addr < 0x0C00) return PpuTarget::byte(0x55);
      if (addr < 0x1000) return PpuTarget::chr(0x3FF0);  // straddles the end of 16 KB of CHR
      return Mapper::map_ppu_addr(cfg, addr);
    }
    std::string_view type_name() const override { return "Split"; }
  };
  Cart cart = load_cart(TestImage{.chr_banks = 2});
  cart.mapper = std::make_unique<SplitBoard>();
  FetchPages pages;
  pages.refresh_if_needed(cart, FetchSource::BoardMapping);
  for (uint16_t addr : {0x0000, 0x0400, 0x0800, 0x0C00}) EXPECT_EQ(pages.page(addr), nullptr);
  EXPECT_NE(pages.page(0x1000), nullptr);
  EXPECT_FALSE(pages.complete());
  // Nothing at all for a board that sees every fetch.
  pages.refresh_if_needed(cart, FetchSource::None);
  for (uint16_t addr = 0; addr < 0x3000; addr += 0x400) EXPECT_EQ(pages.page(addr), nullptr);
}

// A board that names its pages per fetch phase gets both sets from it; every other source gives
// the sprite fetches the background pages, also after a board's own sets were built.
TEST(FetchPages, named_pages_give_a_sprite_set_and_other_sources_share_one) {
  struct NamingBoard final : Mapper {
    bool gap = false;  // page 3 left to the board's call
    FetchPage fetch_page(const MemConfig&, PpuState phase, unsigned page) override {
      if (page >= 8) return FetchPage::ciram((page & 1) * 0x400);
      if (gap && page == 3) return FetchPage::none();
      return FetchPage::chr((page + (phase == PpuState::FetchSpr ? 8 : 0)) * 0x400);
    }
    std::string_view type_name() const override { return "Naming"; }
  };
  Cart cart = load_cart(TestImage{.chr_banks = 2});
  cart.mapper = std::make_unique<NamingBoard>();
  FetchPages pages;
  pages.refresh_if_needed(cart, FetchSource::BoardPages);
  EXPECT_TRUE(pages.complete());
  EXPECT_TRUE(pages.board_pages_complete());
  for (uint16_t p = 0; p < 8; ++p) {
    EXPECT_EQ(pages.page(uint16_t(p * 0x400)), cart.chr.data() + p * 0x400);
    EXPECT_EQ(pages.sprite_page(uint16_t(p * 0x400)), cart.chr.data() + (p + 8) * 0x400);
  }
  EXPECT_EQ(pages.page(0x2400), cart.ciram.data() + 0x400);
  EXPECT_EQ(pages.sprite_page(0x2400), pages.page(0x2400));
  // One page not given: the fetches need the board's call, in place.
  static_cast<NamingBoard&>(*cart.mapper).gap = true;
  pages.mark_stale();
  pages.refresh_if_needed(cart, FetchSource::BoardPages);
  EXPECT_EQ(pages.page(0x0C00), nullptr);
  EXPECT_FALSE(pages.complete());
  EXPECT_FALSE(pages.board_pages_complete());
  // Through the windows the two sets are one.
  pages.refresh_if_needed(cart, FetchSource::Windows);
  EXPECT_TRUE(pages.complete());
  EXPECT_FALSE(pages.board_pages_complete());
  for (uint16_t addr = 0; addr < 0x3000; addr += 0x400) {
    EXPECT_NE(pages.page(addr), nullptr);
    EXPECT_EQ(pages.sprite_page(addr), pages.page(addr)) << std::hex << addr;
  }
  EXPECT_EQ(pages.sprite_page(0x0400), cart.chr.data() + 0x400);
}

}  // namespace
