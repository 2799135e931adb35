// Which calls a board gets is worked out from the operations its type overrides; the bus then
// answers the rest itself and must give the same results as the board's own calls.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "bus/bus.h"
#include "mapper/board_hooks.h"
#include "mapper/board_table.h"
#include "test_cart.h"

namespace {

struct EveryCall final : Mapper {
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    return Mapper::map_cpu_addr(cfg, addr);
  }
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    return Mapper::map_ppu_addr(cfg, addr);
  }
  void latch_prg_read(MemConfig&, uint16_t, uint8_t) override {}
  void notify_cpu_cycle() override {}
  void notify_sram_write(MemConfig&, uint16_t, uint8_t) override {}
  void notify_prg_read(uint16_t, uint8_t) override {}
  bool poll_irq() override { return false; }
  bool take_nmi() override { return false; }
  uint8_t cpu_read(uint16_t) override { return 0; }
  float get_sample() override { return 0.0f; }
  void clock_scanline() override {}
  void notify_ppu_state(PpuState) override {}
  void notify_new_scanline() override {}
  std::string_view type_name() const override { return "EveryCall"; }
};

// A board family's shared base can hold the override; its members inherit it.
struct ScanlineFamily : Mapper {
  void clock_scanline() override {}
};
struct ScanlineMember final : ScanlineFamily {
  void notify_ppuctrl(uint8_t) override {}  // always called, so not a hook
  std::string_view type_name() const override { return "ScanlineMember"; }
};

TEST(DerivedHooks, an_override_claims_its_call_and_a_default_does_not) {
  constexpr BoardHooks none = {
      {false, false, false, false, false, false, false, false, false, false, false, false, false},
      {false, false, false, false, false, false, false, FetchWatch{}},
      false};
  EXPECT_EQ(hooks_of<Dummy>(), none);
  EXPECT_EQ(hooks_of<EveryCall>(), BoardHooks{});
  BoardHooks scanline_only = none;
  scanline_only.ppu.scanline_clock = true;
  EXPECT_EQ(hooks_of<ScanlineMember>(), scanline_only);
  // $4018-$401F reach only a board that says it decodes them.
  EXPECT_TRUE(hooks_of<NsfPlayer>().cpu.apu_test_range);
  EXPECT_FALSE(hooks_of<EveryCall>().cpu.apu_test_range);
}

TEST(DerivedHooks, table_boards_get_their_own_hooks_and_other_boards_every_call) {
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
    using Board = typename Row::Type;
    EXPECT_EQ(board_hooks(Board{}), hooks_of<Board>()) << Board::kTypeName;
  });
  EXPECT_EQ(board_hooks(ScanlineMember{}), BoardHooks{});
}

// A board counting CPU cycles whose PPU mapping is its own, in the three kinds the traits tell
// apart: unknown to the bus, following CPU writes only, and also moved by fetches of a latch row.
template <bool kFollows, bool kLatches>
struct CountingMappedBoard final : Mapper {
  static constexpr bool kPpuMapFollowsCpuWrites = kFollows;
  static constexpr std::array<uint16_t, kLatches ? 1 : 0> kWatchedPatternRows = [] {
    std::array<uint16_t, kLatches ? 1 : 0> rows{};
    if constexpr (kLatches) rows[0] = 0x0FD8;
    return rows;
  }();
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    return Mapper::map_ppu_addr(cfg, addr);
  }
  void notify_cpu_cycles(uint64_t) override {}
  std::string_view type_name() const override { return "CountingMapped"; }
};

TEST(DerivedHooks, a_mapping_that_follows_cpu_writes_keeps_a_cycle_counter_out_of_lock_step) {
  EXPECT_TRUE((counts_cycles_while_watching_ppu(hooks_of<CountingMappedBoard<false, false>>())));
  EXPECT_FALSE((counts_cycles_while_watching_ppu(hooks_of<CountingMappedBoard<true, false>>())));
  EXPECT_TRUE((counts_cycles_while_watching_ppu(hooks_of<CountingMappedBoard<true, true>>())));
  // The table's boards: their mappings follow their registers; the RAMBO-1's counter takes both
  // the line clock and the CPU cycles, which the bus orders on each clock's tick.
  EXPECT_FALSE(counts_cycles_while_watching_ppu(hooks_of<VRC6>()));
  EXPECT_FALSE(counts_cycles_while_watching_ppu(hooks_of<Namco129_163>()));
  EXPECT_FALSE(counts_cycles_while_watching_ppu(hooks_of<Rambo1>()));
  EXPECT_TRUE(counts_cycles_beside_line_clock(hooks_of<Rambo1>()));
  EXPECT_FALSE(counts_cycles_beside_line_clock(hooks_of<VRC6>()));
  EXPECT_TRUE(counts_cycles_while_watching_ppu(BoardHooks{}));
  // MMC2 / MMC4: the high planes of tiles $FD and $FE in both pattern tables, nothing else.
  const FetchWatch watch = hooks_of<MMC2>().ppu.fetch_watch;
  for (uint16_t addr = 0; addr < 0x3000; ++addr) {
    const uint16_t row = addr & 0x0FF8;
    EXPECT_EQ(watch.contains(addr), addr < 0x2000 && (row == 0x0FD8 || row == 0x0FE8))
        << std::hex << addr;
  }
  // FME-7: $6000-$7FFF through the board, PRG-ROM through the window.
  const CpuHooks fme7 = hooks_of<SunsoftFME7>().cpu;
  EXPECT_FALSE(fme7.maps_cpu_addr);
  EXPECT_TRUE(fme7.maps_low_cpu_addr);
  EXPECT_TRUE(hooks_of<NsfPlayer>().cpu.maps_cpu_addr);
}

// Every board that says its PRG-ROM is the window's answers $8000-$FFFF as the default mapping
// does, whatever its registers hold.
TEST(DerivedHooks, boards_with_prg_rom_through_the_window_map_it_as_the_default) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint16_t(seed >> 8); };
  int boards = 0;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row row) {
    using Board = typename Row::Type;
    if constexpr (prg_rom_through_window<Board>()) {
      for (uint16_t mapper : row.mappers) {
        SCOPED_TRACE(testing::Message() << Board::kTypeName << " mapper " << mapper);
        ++boards;
        Cart cart =
            load_cart(TestImage{.mapper = mapper,
                                .prg_banks = 16,
                                .chr_banks = 8,
                                .nes2 = true,
                                .submapper = uint8_t(row.submapper < 0 ? 0 : row.submapper)});
        for (int round = 0; round < 200; ++round) {
          for (int w = 0; w < 4; ++w)
            cpu_write(cart, uint16_t(0x4020 + next() % 0xBFE0), uint8_t(next()));
          for (uint32_t addr = 0x8000; addr <= 0xFFFF; addr += 0x3F1) {
            const CpuTarget a = cart.mapper->map_cpu_addr(cart.cfg, uint16_t(addr));
            const CpuTarget b = Mapper::default_cpu_target(cart.cfg, uint16_t(addr));
            ASSERT_TRUE(a.kind == b.kind && a.offset == b.offset) << std::hex << addr;
          }
        }
      }
    }
  });
  EXPECT_GE(boards, 14);
}

// Counts the bus's calls of the two CPU-side hooks.
struct CountingBoard final : Mapper {
  int mapped = 0, cycles = 0;
  std::string_view type_name() const override { return "Counting"; }
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    ++mapped;
    return Mapper::map_cpu_addr(cfg, addr);
  }
  void notify_cpu_cycle() override { ++cycles; }
};

TEST(DerivedHooks, bus_maps_a_default_board_itself_and_calls_an_overriding_one) {
  const TestImage image{.prg_banks = 2, .prg_unit = 0x100};
  Bus own(cart_with_board(image, std::make_unique<NROM>()));
  Bus counted(cart_with_board(image, std::make_unique<CountingBoard>()));
  for (Bus* bus : {&own, &counted}) {
    bus->write(0x6000, 0x17);
    for (int i = 0; i < 10; ++i) bus->tick();
  }
  for (uint16_t addr : {0x5000, 0x6000, 0x8000, 0x9234, 0xFFFF})
    EXPECT_EQ(own.read(addr), counted.read(addr)) << std::hex << addr;
  auto& board = static_cast<CountingBoard&>(*counted.cart->mapper);
  EXPECT_EQ(board.mapped, 1 + 5);
  EXPECT_EQ(board.cycles, 10);
}

}  // namespace
