/*
 * Drives an MMC3 board through its CPU register writes and checks the PRG, CHR and nametable banks
 * that result, then its scanline counter and IRQ line. A cartridge is built from numbered banks,
 * registers are written in address/data pairs through the board, and the banks are read back over
 * the CPU and PPU paths. Writes to $8000 pick the register and modes that the next $8001 write
 * uses, so their order matters. Each table case builds a new cartridge, because banks, modes and
 * counter state persist between writes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapper/mmc3.h"
#include "test_cart.h"

namespace {

// A 128 KB PRG / 128 KB CHR-ROM cartridge whose every PRG byte holds its 8 KB bank number and
// every CHR byte its 1 KB bank number, so the byte a page shows names the bank behind it.
struct Mmc3Cart {
  Cart cart;
  // Refers into the cart member, so cart must stay declared before it: members initialize in
  // declaration order. A copied Mmc3Cart would still refer to the config of the one it was copied
  // from.
  MemConfig& cfg;

  // Eight 16 KB PRG units make 8 KB banks 0-15, hence the 14 and 15 expected for the last two
  // pages. Sixteen 8 KB CHR units make 1 KB banks 0-127, so every bank number fits in its byte.
  explicit Mmc3Cart(Mirroring mirroring = Mirroring::Vertical, uint16_t mapper = 4)
      : cart(load_cart(TestImage{.mapper = mapper,
                                 .prg_banks = 8,
                                 .chr_banks = 16,
                                 .flags6 = mirroring_flags(mirroring),
                                 .prg_unit = 0x2000,
                                 .chr_unit = 0x400})),
        cfg(cart.cfg) {}

  // The cast is unchecked, so Board must be the type that the cartridge's mapper number loads.
  template <class Board = MMC3>
  Board& board() {
    return static_cast<Board&>(*cart.mapper);
  }
  // Samples the first byte of the pages at $8000, $A000, $C000 and $E000.
  std::array<int, 4> prg_banks() {
    std::array<int, 4> banks{};
    for (int page = 0; page < 4; ++page)
      banks[page] = cpu_read(cart, uint16_t(0x8000 + page * 0x2000));
    return banks;
  }
  std::array<int, 8> chr_banks() {
    std::array<int, 8> banks{};
    for (int page = 0; page < 8; ++page) banks[page] = ppu_read(cart, uint16_t(page * 0x400));
    return banks;
  }
  // Translates each nametable's first address to a CIRAM offset and drops the 10 offset bits: $400
  // >> 10 is bank 1.
  std::array<uint64_t, 4> nametable_banks() const {
    std::array<uint64_t, 4> banks{};
    for (int page = 0; page < 4; ++page)
      banks[page] = cfg.ciram.translate(uint16_t(0x2000 + page * 0x400)) >> 10;
    return banks;
  }
};

// With BiggerFirst, points CHR pages 0-7 at banks 0-7.
void load_chr_identity(MMC3& board, MemConfig& cfg) {
  // Registers 0 and 1 each cover 2 KB, so data 0 and 2 fill pages 0-3, and registers 2-5 fill
  // pages 4-7 singly. The select values have bits 6 and 7 clear, so these writes also put both
  // modes back to their power-on setting.
  const uint8_t data[6] = {0, 2, 4, 5, 6, 7};
  for (uint8_t reg = 0; reg < 6; ++reg) {
    board.write(cfg, 0x8000, reg);
    board.write(cfg, 0x8001, data[reg]);
  }
}

TEST(Mmc3, power_on_fixes_the_last_two_prg_banks) {
  Mmc3Cart cart;
  MMC3& board = cart.board();
  EXPECT_EQ(cart.cfg.prg.bankings.size(), 4u);  // 8 KB pages
  EXPECT_EQ(cart.cfg.chr.bankings.size(), 8u);  // 1 KB pages
  EXPECT_EQ(cart.prg_banks(), (std::array<int, 4>{0, 0, 14, 15}));
  EXPECT_EQ(cart.chr_banks(), (std::array<int, 8>{}));
  EXPECT_EQ(board.mirroring, Mirroring::Vertical);
  EXPECT_EQ(board.prg_mode, MMC3::PrgMode::FixLastPages);
  EXPECT_EQ(board.chr_mode, MMC3::ChrMode::BiggerFirst);
  EXPECT_FALSE(board.irq_requested.is_present());
  EXPECT_FALSE(board.poll_irq());
}

TEST(Mmc3, bank_data_goes_to_the_page_of_the_selected_register_and_mode) {
  // Bits 0-2 of select name the register, bit 6 the PRG mode and bit 7 the CHR mode. For example,
  // $82 with $21 is register 2 in the swapped CHR layout, so bank 33 shows at $0000 instead of
  // $1000. An empty chr list means bank 0 on all eight pages.
  struct Case {
    uint8_t select;
    uint8_t data;
    std::array<int, 4> prg;
    std::array<int, 8> chr;
  };
  const Case cases[] = {
      {0x00, 0x07, {0, 0, 14, 15}, {6, 7, 0, 0, 0, 0, 0, 0}},  // 2 KB pages drop bit 0
      {0x01, 0x0A, {0, 0, 14, 15}, {0, 0, 10, 11, 0, 0, 0, 0}},
      {0x02, 0x21, {0, 0, 14, 15}, {0, 0, 0, 0, 33, 0, 0, 0}},
      {0x05, 0x7F, {0, 0, 14, 15}, {0, 0, 0, 0, 0, 0, 0, 127}},
      {0x80, 0x07, {0, 0, 14, 15}, {0, 0, 0, 0, 6, 7, 0, 0}},
      {0x81, 0x0A, {0, 0, 14, 15}, {0, 0, 0, 0, 0, 0, 10, 11}},
      {0x82, 0x21, {0, 0, 14, 15}, {33, 0, 0, 0, 0, 0, 0, 0}},
      {0x85, 0x7F, {0, 0, 14, 15}, {0, 0, 0, 127, 0, 0, 0, 0}},
      {0x06, 0x05, {5, 0, 14, 15}, {}},
      {0x07, 0x09, {0, 9, 14, 15}, {}},
      {0x46, 0x05, {14, 0, 5, 15}, {}},  // second-last bank moves to $8000
      {0x47, 0x09, {14, 9, 0, 15}, {}},
      {0x06, 0x43, {3, 0, 14, 15}, {}},  // 6 bits of PRG bank; 16 banks mask the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("select " + std::to_string(c.select) + " data " + std::to_string(c.data));
    Mmc3Cart cart;
    MMC3& board = cart.board();
    board.write(cart.cfg, 0x8000, c.select);
    board.write(cart.cfg, 0x9FFF, c.data);  // any odd address in the range
    EXPECT_EQ(board.reg_select, c.select & 7);
    EXPECT_EQ(cart.prg_banks(), c.prg);
    EXPECT_EQ(cart.chr_banks(), c.chr);
  }
}

TEST(Mmc3, mode_changes_swap_the_pages_already_set) {
  Mmc3Cart cart;
  MMC3& board = cart.board();
  load_chr_identity(board, cart.cfg);
  board.write(cart.cfg, 0x8000, 6);
  board.write(cart.cfg, 0x8001, 3);
  // Asserted, not just expected: the checks below only mean something if the pages start out
  // distinct.
  ASSERT_EQ(cart.chr_banks(), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(cart.prg_banks(), (std::array<int, 4>{3, 0, 14, 15}));

  // Bit 7 alone swaps the two 4 KB CHR halves with no new bank data, and PRG stays put because bit
  // 6 is still clear.
  board.write(cart.cfg, 0x8000, 0x80);
  EXPECT_EQ(cart.chr_banks(), (std::array<int, 8>{4, 5, 6, 7, 0, 1, 2, 3}));
  EXPECT_EQ(cart.prg_banks(), (std::array<int, 4>{3, 0, 14, 15}));
  // Bit 7 stays set, so only the PRG mode changes: bank 3 moves from $8000 to $C000 and the fixed
  // bank 14 takes its place.
  board.write(cart.cfg, 0x8000, 0xC0);
  EXPECT_EQ(cart.prg_banks(), (std::array<int, 4>{14, 0, 3, 15}));
  EXPECT_EQ(cart.chr_banks(), (std::array<int, 8>{4, 5, 6, 7, 0, 1, 2, 3}));
  // Selecting the same modes again moves nothing.
  board.write(cart.cfg, 0x8000, 0xC1);
  EXPECT_EQ(cart.prg_banks(), (std::array<int, 4>{14, 0, 3, 15}));
  EXPECT_EQ(cart.chr_banks(), (std::array<int, 8>{4, 5, 6, 7, 0, 1, 2, 3}));
  // Clears both mode bits in one write, so both swaps must be undone together.
  board.write(cart.cfg, 0x8000, 0x00);
  EXPECT_EQ(cart.prg_banks(), (std::array<int, 4>{3, 0, 14, 15}));
  EXPECT_EQ(cart.chr_banks(), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Mmc3, mirroring_write_is_ignored_on_four_screen_cartridges) {
  struct Case {
    Mirroring header;
    uint8_t value;
    Mirroring result;
    std::array<uint64_t, 4> nametables;
  };
  // The two-screen headers start opposite to the expected result, so a dropped write would show.
  // $FE has bit 0 clear and gives vertical, which proves the upper bits are ignored. Four-screen
  // is tried with both bit values.
  const Case cases[] = {
      {Mirroring::Vertical, 0x01, Mirroring::Horizontal, {0, 0, 1, 1}},
      {Mirroring::Horizontal, 0x00, Mirroring::Vertical, {0, 1, 0, 1}},
      {Mirroring::Horizontal, 0xFE, Mirroring::Vertical, {0, 1, 0, 1}},
      {Mirroring::FourScreen, 0x01, Mirroring::FourScreen, {0, 1, 2, 3}},
      {Mirroring::FourScreen, 0x00, Mirroring::FourScreen, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("header " + std::to_string(int(c.header)) + " value " + std::to_string(c.value));
    Mmc3Cart cart(c.header);
    MMC3& board = cart.board();
    board.write(cart.cfg, 0xA000, c.value);
    EXPECT_EQ(board.mirroring, c.result);
    EXPECT_EQ(cart.nametable_banks(), c.nametables);
  }
}

TEST(Mmc3, ram_protect_flags_are_stored_but_sram_stays_open) {
  struct Case {
    uint8_t value;
    bool read_enabled;
    bool write_enabled;
  };
  // Bit 7 enables reads, while bit 6 disables writes when set. $40 turns both flags off, which
  // makes it the telling case for the $6000 mapping staying enabled.
  const Case cases[] = {{0x80, true, true}, {0x40, false, false}, {0xC0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("value " + std::to_string(c.value));
    Mmc3Cart cart;
    MMC3& board = cart.board();
    board.write(cart.cfg, 0xA001, c.value);
    EXPECT_EQ(board.sram_read_enabled, c.read_enabled);
    EXPECT_EQ(board.sram_write_enabled, c.write_enabled);
    CpuTarget target = board.map_cpu_addr(cart.cfg, 0x6000);
    EXPECT_EQ(target.kind, CpuTarget::Kind::SRam);
    EXPECT_TRUE(target.enabled);
  }
}

// Steps the counter and records the count and the IRQ line after each step.
struct Trace {
  std::vector<int> counts;
  std::vector<bool> irq;
};
// The count must be a reference to the board's live counter, since it is read again after each
// clock. Polling does not acknowledge the IRQ, so a raised line shows as true on all later steps.
Trace run_scanlines(Mapper& board, const uint8_t& count, int steps) {
  Trace t;
  for (int i = 0; i < steps; ++i) {
    board.clock_scanline();
    t.counts.push_back(count);
    t.irq.push_back(board.poll_irq());
  }
  return t;
}

TEST(Mmc3, irq_counter_reloads_counts_down_and_fires_at_zero) {
  struct Case {
    uint8_t latch;
    bool enabled;
    std::vector<int> counts;
    std::vector<bool> irq;
  };
  // A latch of N reaches zero on step N + 1, and the step after zero reloads. With latch 2 that is
  // 2, 1, 0, 2, with the IRQ on the third step. The disabled case counts the same way but never
  // raises the line.
  const Case cases[] = {
      // Latch 0 reloads 0 on every step and fires every time.
      {0, true, {0, 0, 0}, {true, true, true}},
      // Latch 2: the reload is the first of three steps; the line stays up afterwards.
      {2, true, {2, 1, 0, 2, 1}, {false, false, true, true, true}},
      {1, true, {1, 0, 1, 0}, {false, true, true, true}},
      {2, false, {2, 1, 0, 2, 1, 0}, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("latch " + std::to_string(c.latch) + (c.enabled ? " enabled" : " disabled"));
    Mmc3Cart cart;
    MMC3& board = cart.board();
    board.irq_count = 7;  // the reload request must win over a running count
    board.write(cart.cfg, 0xC000, c.latch);
    board.write(cart.cfg, 0xC001, 0x00);
    board.write(cart.cfg, c.enabled ? 0xE001 : 0xE000, 0x00);
    Trace t = run_scanlines(board, board.irq_count, int(c.counts.size()));
    EXPECT_EQ(t.counts, c.counts);
    EXPECT_EQ(t.irq, c.irq);
  }
}

TEST(Mmc3, enable_keeps_an_asserted_irq_and_disable_clears_it) {
  Mmc3Cart cart;
  MMC3& board = cart.board();
  board.write(cart.cfg, 0xE001, 0);
  board.clock_scanline();  // count 0, latch 0: fires
  ASSERT_TRUE(board.poll_irq());

  board.write(cart.cfg, 0xE001, 0);
  EXPECT_TRUE(board.poll_irq());
  board.write(cart.cfg, 0xE000, 0);
  EXPECT_FALSE(board.poll_irq());
  EXPECT_FALSE(board.irq_enabled);
  // The latch is still 0, so this clock hits zero again while disabled. The check after
  // re-enabling shows that such a zero is not remembered.
  board.clock_scanline();
  EXPECT_FALSE(board.poll_irq());

  // Re-enabling does not bring back the cleared request; the next zero does.
  board.write(cart.cfg, 0xE001, 0);
  EXPECT_FALSE(board.poll_irq());
  board.clock_scanline();
  EXPECT_TRUE(board.poll_irq());
}

TEST(Mmc3, latch_write_alone_does_not_restart_a_running_count) {
  Mmc3Cart cart;
  MMC3& board = cart.board();
  board.write(cart.cfg, 0xC000, 5);
  board.write(cart.cfg, 0xC001, 0);
  // This clock carries out the requested reload and sets the count to 5, so the new latch arrives
  // in mid-count.
  board.clock_scanline();
  board.write(cart.cfg, 0xC000, 1);
  // If the latch write restarted the count, the trace would begin at 1 instead of running on from
  // 4.
  Trace t = run_scanlines(board, board.irq_count, 5);
  EXPECT_EQ(t.counts, (std::vector<int>{4, 3, 2, 1, 0}));
}

}  // namespace
