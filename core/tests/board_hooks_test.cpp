// Boards declare which of their calls have behaviour (CpuHooks, PpuHooks, has_audio), and the
// bus, PPU and APU skip the rest. A board that overrides a call but does not claim it would lose
// the call silently, so every board type's declaration is checked against what it overrides.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "bus/bus.h"
#include "mapper/board_table.h"

namespace {

// A member-function pointer keeps the type of the class that declares the function: `&B::f` is a
// pointer to a member of Mapper exactly when B keeps Mapper's version.
#define VARN_OVERRIDES(B, f) (!std::is_same_v<decltype(&B::f), decltype(&Mapper::f)>)

template <class B>
void expect_hooks_claim_overrides() {
  const B board;
  const std::string name(B::kTypeName);
  const CpuHooks cpu = board.cpu_hooks();
  const PpuHooks ppu = board.ppu_hooks();
  EXPECT_TRUE(!VARN_OVERRIDES(B, map_cpu_addr) || cpu.maps_cpu_addr)
      << name << " overrides map_cpu_addr";
  EXPECT_TRUE(!VARN_OVERRIDES(B, notify_cpu_cycle) || cpu.cpu_cycle)
      << name << " overrides notify_cpu_cycle";
  EXPECT_TRUE(!VARN_OVERRIDES(B, map_ppu_addr) || ppu.maps_ppu_addr)
      << name << " overrides map_ppu_addr";
  EXPECT_TRUE(!VARN_OVERRIDES(B, notify_ppu_state) || ppu.ppu_state)
      << name << " overrides notify_ppu_state";
  EXPECT_TRUE(!VARN_OVERRIDES(B, notify_new_scanline) || ppu.new_scanline)
      << name << " overrides notify_new_scanline";
  EXPECT_TRUE(!VARN_OVERRIDES(B, clock_scanline) || ppu.scanline_clock)
      << name << " overrides clock_scanline";
  EXPECT_TRUE(!VARN_OVERRIDES(B, get_sample) || board.has_audio())
      << name << " overrides get_sample";
}

template <class... Bs>
void expect_all(TypeList<Bs...>) {
  (expect_hooks_claim_overrides<Bs>(), ...);
}

TEST(BoardHooks, every_board_claims_the_calls_it_overrides) {
  expect_all(BoardTypes{});
}

// A board that claims nothing still sees its registers written; one that claims its own mapping
// and the cycle notification gets both from the bus.
struct CountingBoard final : Mapper {
  int mapped = 0, cycles = 0, writes = 0;
  CpuHooks hooks;
  std::string_view type_name() const override { return "Counting"; }
  CpuHooks cpu_hooks() const override { return hooks; }
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    ++mapped;
    return Mapper::map_cpu_addr(cfg, addr);
  }
  void notify_cpu_cycle() override { ++cycles; }
  void write(MemConfig&, uint16_t, uint8_t) override { ++writes; }
};

std::unique_ptr<Cart> cart_with(CpuHooks hooks) {
  auto cart = std::make_unique<Cart>();
  cart->header.prg_size = 0x8000;
  cart->prg.assign(0x8000, 0x42);
  cart->sram.assign(0x2000, 0);
  cart->cfg = MemConfig::from_header(cart->header);
  auto board = std::make_unique<CountingBoard>();
  board->hooks = hooks;
  cart->mapper = std::move(board);
  return cart;
}

TEST(BoardHooks, bus_skips_only_the_calls_a_board_does_not_claim) {
  for (bool claimed : {true, false}) {
    Bus bus(cart_with(claimed ? CpuHooks{} : CpuHooks::none()));
    auto& board = static_cast<CountingBoard&>(*bus.cart->mapper);
    EXPECT_EQ(bus.read(0x8000), 0x42);
    bus.write(0x6000, 0x17);
    EXPECT_EQ(bus.read(0x6000), 0x17);
    bus.write(0x8000, 0x01);
    for (int i = 0; i < 10; ++i) bus.tick();
    EXPECT_EQ(board.writes, 1);
    EXPECT_EQ(board.mapped, claimed ? 4 : 0);
    EXPECT_EQ(board.cycles, claimed ? 10 : 0);
  }
}

}  // namespace
