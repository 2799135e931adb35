// Which calls a board gets is worked out from the operations its type overrides; the bus then
// answers the rest itself and must give the same results as the board's own calls.
#include <gtest/gtest.h>

#include <memory>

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
      {false, false, false, false, false, false, false, false, false, false},
      {false, false, false, false},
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
