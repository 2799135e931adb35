/*
 * Checks how bank numbers become byte offsets and how CPU or PPU addresses are then translated
 * through them. Each page stores the offset of the bank it shows; translation picks the page from
 * the address and adds the position inside it. The later tests build whole memory layouts from a
 * cartridge header and check the wrapped accessors, which bring an offset past the end of a small
 * memory back into range.
 */
#include "mmu/banking.h"

#include <gtest/gtest.h>

#include <vector>

#include "cart/cart.h"

namespace {

struct PageCase {
  uint64_t data_size;
  uint64_t bank;
  uint64_t offset;
};

// Bank numbers are masked with banks_count - 1: wrapping for power-of-two counts, dropping bits
// for others, unchanged when the memory is smaller than one bank.
TEST(Banking, set_page_masks_bank_numbers) {
  const PageCase cases[] = {
      {128 * 1024, 9, 0x4000},  // 8 banks: 9 shows 1
      {48 * 1024, 1, 0},        // 3 banks, mask 2
      {48 * 1024, 2, 0x8000},
      {48 * 1024, 3, 0x8000},
      {8 * 1024, 5, 5 * 0x4000},  // no whole bank: mask all ones
      {0, 1, 0x4000},
  };
  // Page 1 is the one switched, so page 0 must keep offset 0. For 128 KB, bank 9 & 7 gives 1,
  // offset 0x4000; for 48 KB, bank 3 & 2 gives 2, offset 0x8000.
  for (const PageCase& c : cases) {
    Banking b = Banking::create(2, c.data_size, 0x4000, 0x8000);
    b.set_page(1, c.bank);
    EXPECT_EQ(b.bankings[1], c.offset) << c.data_size << " bank " << c.bank;
    EXPECT_EQ(b.bankings[0], 0u);
  }
}

TEST(Banking, create_derives_counts_and_shifts) {
  Banking b = Banking::create(4, 48 * 1024, 0x2000, 0x8000);
  EXPECT_EQ(b.bank_size_shift, 13u);
  EXPECT_EQ(b.banks_count, 6u);
  // The shift is the base-2 logarithm rounded down: 6 banks give 2. With no whole bank, both the
  // count and the shift are 0.
  EXPECT_EQ(b.banks_count_shift, 2u);
  EXPECT_EQ(b.bankings, (std::vector<uint64_t>{0, 0, 0, 0}));
  Banking small = Banking::create(1, 2048, 0x2000, 0x6000);
  EXPECT_EQ(small.banks_count, 0u);
  EXPECT_EQ(small.banks_count_shift, 0u);
}

TEST(Banking, translate_adds_the_page_offset) {
  Banking b = Banking::create(4, 64 * 1024, 0x2000, 0x8000);
  b.set_page(2, 5);
  // 0xC123 lies 0x4123 past the start: page 2 of 8 KB pages, position 0x123. Bank 5 starts at
  // 0xA000, so the result is 0xA123.
  EXPECT_EQ(b.translate(0xC123), 5u * 0x2000 + 0x123);
  EXPECT_EQ(b.translate(0x8000), 0u);
  EXPECT_EQ(b.translate(0xFFFF), 0x1FFFu);
}

TEST(Banking, swap_pages_twice_restores_the_arrangement) {
  Banking b = Banking::create(4, 64 * 1024, 0x2000, 0x8000);
  // Gives every page a different offset, so a swap that did nothing would be noticed.
  for (uint64_t p = 0; p < 4; ++p) b.set_page(p, p + 1);
  auto before = b.bankings;
  b.swap_pages(0, 3);
  EXPECT_EQ(b.bankings[0], before[3]);
  EXPECT_EQ(b.bankings[3], before[0]);
  b.swap_pages(0, 3);
  EXPECT_EQ(b.bankings, before);
}

struct MirrorCase {
  Mirroring mirroring;
  std::vector<uint64_t> four_bank_pages;
  std::vector<uint64_t> two_bank_pages;
};

TEST(Banking, set_mirroring_arranges_the_four_nametable_pages) {
  const MirrorCase cases[] = {
      {Mirroring::Horizontal, {0, 0, 1, 1}, {0, 0, 1, 1}},
      {Mirroring::Vertical, {0, 1, 0, 1}, {0, 1, 0, 1}},
      {Mirroring::SingleScreenA, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {Mirroring::SingleScreenB, {1, 1, 1, 1}, {1, 1, 1, 1}},
      // Without the extra 2 KB, four-screen masks down to vertical.
      {Mirroring::FourScreen, {0, 1, 2, 3}, {0, 1, 0, 1}},
  };
  for (const MirrorCase& c : cases) {
    // The header's mirroring fixes how many nametable banks can be reached; set_mirroring
    // afterwards only rearranges the pages within that number.
    CartHeader four;
    four.mirroring = Mirroring::FourScreen;
    MemConfig with_four = MemConfig::from_header(four);
    MemConfig with_two = MemConfig::from_header(CartHeader{});
    with_four.ciram.set_mirroring(c.mirroring);
    with_two.ciram.set_mirroring(c.mirroring);
    std::vector<uint64_t> got4, got2;
    // Dividing by the 1 KB bank size turns stored offsets back into bank numbers.
    for (uint64_t o : with_four.ciram.bankings) got4.push_back(o / 0x400);
    for (uint64_t o : with_two.ciram.bankings) got2.push_back(o / 0x400);
    EXPECT_EQ(got4, c.four_bank_pages) << int(c.mirroring);
    EXPECT_EQ(got2, c.two_bank_pages) << int(c.mirroring);
  }
}

TEST(MemConfig, from_header_builds_the_initial_shapes) {
  CartHeader h;
  h.prg_size = 0x4000;
  h.chr_size = 0x8000;
  h.uses_chr_ram = true;
  h.chr_ram_size = 0x2000;
  h.has_battery = true;
  h.eeprom_size = 0x1000;
  h.prg_ram_size = 0x800;
  h.mirroring = Mirroring::Horizontal;
  MemConfig cfg = MemConfig::from_header(h);

  // PRG starts as a single 32 KB page even though this ROM holds only 16 KB.
  EXPECT_EQ(cfg.prg.bankings.size(), 1u);
  EXPECT_EQ(cfg.prg.bank_size, 0x8000u);
  EXPECT_EQ(cfg.prg.pages_start, 0x8000u);
  EXPECT_EQ(cfg.prg.data_size, 0x4000u);
  EXPECT_EQ(cfg.chr.data_size, 0x2000u);   // the CHR-RAM size, not chr_size
  EXPECT_EQ(cfg.sram.data_size, 0x1800u);  // battery and volatile RAM together
  EXPECT_EQ(cfg.sram.pages_start, 0x6000u);
  EXPECT_EQ(cfg.ciram.data_size, 4096u);
  EXPECT_EQ(cfg.ciram.banks_count, 2u);
  // The shift matches the four 1 KB banks that fit in 4096 bytes, while the count of 2 makes the
  // mask 1, so pages can show only banks 0 and 1.
  EXPECT_EQ(cfg.ciram.banks_count_shift, 2u);
  // Horizontal: $2BFF lies in page 2, which shows bank 1.
  EXPECT_EQ(cfg.ciram.translate(0x2BFF), 0x7FFu);
}

TEST(MemConfig, small_sram_wraps_at_access_time) {
  CartHeader h;
  h.prg_ram_size = 2048;
  MemConfig cfg = MemConfig::from_header(h);
  EXPECT_EQ(cfg.sram.banks_count, 0u);
  cfg.sram.set_page(0, 0);
  EXPECT_EQ(cfg.sram.bankings[0], 0u);
  std::vector<uint8_t> sram(2048, 0);
  // The 8 KB page is larger than the 2 KB memory, so translation yields 0x800, past the end, and
  // the accessor wraps it to 0. Likewise 0x7FFF gives 0x1FFF, which wraps to 0x7FF.
  write_wrapped(sram, cfg.sram.translate(0x6800), 0x5A);
  EXPECT_EQ(sram[0], 0x5A);
  EXPECT_EQ(read_wrapped(sram, cfg.sram.translate(0x7FFF)), sram[0x7FF]);
}

TEST(MemoryAccess, wraps_beyond_the_memory_and_ignores_an_empty_one) {
  std::vector<uint8_t> mem = {1, 2, 3};
  // Offsets wrap modulo the size, which need not be a power of two: 4 % 3 reads index 1, and 5 % 3
  // writes index 2.
  EXPECT_EQ(read_wrapped(mem, 4), 2);
  write_wrapped(mem, 5, 9);
  EXPECT_EQ(mem, (std::vector<uint8_t>{1, 2, 9}));
  std::vector<uint8_t> empty;
  // An empty memory has no size to wrap by, so reads return 0 and writes are dropped without
  // growing it.
  EXPECT_EQ(read_wrapped(empty, 0), 0);
  write_wrapped(empty, 7, 1);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
