// Boards declare which PPU-side calls they have behaviour in; the PPU must skip exactly the
// declared-empty ones and must read the same memory through its own default mapping as through
// map_ppu_addr.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "ppu_test_rig.h"

namespace {

// Counts the notifications it gets and declares the hooks it is given.
class HookedBoard final : public Mapper {
 public:
  explicit HookedBoard(PpuHooks hooks) : hooks_(hooks) {}
  PpuHooks ppu_hooks() const override { return hooks_; }
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    ++maps;
    return Mapper::map_ppu_addr(cfg, addr);
  }
  void notify_ppu_state(PpuState) override { ++states; }
  void notify_new_scanline() override { ++new_scanlines; }
  void clock_scanline() override { ++clocks; }
  std::string_view type_name() const override { return "Hooked"; }

  uint64_t maps = 0, states = 0, new_scanlines = 0, clocks = 0;

 private:
  PpuHooks hooks_;
};

struct HookedPpu {
  Cart cart;
  std::unique_ptr<Ppu> ppu;
  HookedBoard* board;

  explicit HookedPpu(PpuHooks hooks) : cart(make_test_cart({})) {
    auto b = std::make_unique<HookedBoard>(hooks);
    board = b.get();
    cart.mapper = std::move(b);
    for (size_t i = 0; i < cart.chr.size(); ++i) cart.chr[i] = uint8_t(i * 7 + (i >> 5));
    ppu = std::make_unique<Ppu>(&cart);
  }
  void write(uint16_t reg, uint8_t value) { ppu->write_register(reg, value); }
  // A busy picture: a patterned nametable and palettes, fine scroll, sprites, both layers on.
  void draw_frames(int frames) {
    write(0x2006, 0x20);
    write(0x2006, 0x00);
    for (unsigned i = 0; i < 0x800; ++i) write(0x2007, uint8_t(i * 13 + (i >> 4)));
    write(0x2006, 0x3F);
    write(0x2006, 0x00);
    for (unsigned i = 0; i < 32; ++i) write(0x2007, uint8_t(i * 5 + 1));
    for (unsigned n = 0; n < 64; ++n)
      for (uint8_t b : {uint8_t(n * 3), uint8_t(n), uint8_t(n & 0xE3), uint8_t(n * 4)})
        write(0x2004, b);
    write(0x2000, 0x10);
    write(0x2005, 5);
    write(0x2005, 3);
    write(0x2001, 0x1E);
    for (int f = 0; f < frames; ++f)
      for (uint64_t dots = 0; dots < 2 * 341 * 312; ++dots) {
        ppu->tick();
        if (ppu->frame_ready.take()) break;
      }
  }
};

TEST(PpuBoardHooks, declared_empty_calls_are_skipped_and_claimed_ones_come_every_line) {
  HookedPpu none(PpuHooks::none());
  none.draw_frames(2);
  EXPECT_EQ(none.board->maps, 0u);
  EXPECT_EQ(none.board->states, 0u);
  EXPECT_EQ(none.board->new_scanlines, 0u);
  EXPECT_EQ(none.board->clocks, 0u);

  HookedPpu clock_only(
      {.maps_ppu_addr = false, .ppu_state = false, .new_scanline = false, .scanline_clock = true});
  clock_only.draw_frames(2);
  EXPECT_EQ(clock_only.board->states, 0u);
  EXPECT_EQ(clock_only.board->new_scanlines, 0u);
  EXPECT_GE(clock_only.board->clocks, 2u * 240u);  // every rendered line of both frames

  HookedPpu all(PpuHooks{});
  all.draw_frames(2);
  EXPECT_GT(all.board->maps, 0u);
  EXPECT_GT(all.board->states, 0u);
  EXPECT_EQ(all.board->new_scanlines, clock_only.board->clocks);
  EXPECT_EQ(all.board->clocks, clock_only.board->clocks);
}

TEST(PpuBoardHooks, the_default_mapping_done_by_the_ppu_matches_map_ppu_addr) {
  HookedPpu direct(PpuHooks::none());
  HookedPpu mapped(PpuHooks{});
  direct.draw_frames(2);
  mapped.draw_frames(2);
  const auto a = direct.ppu->frame().pixel_bytes();
  const auto b = mapped.ppu->frame().pixel_bytes();
  std::set<uint8_t> reds;
  for (size_t i = 0; i < a.size(); i += 4) reds.insert(a[i]);
  ASSERT_GT(reds.size(), 4u) << "the scene should draw many colours";
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
  EXPECT_EQ(direct.ppu->renderer, mapped.ppu->renderer);
  EXPECT_EQ(direct.cart.ciram, mapped.cart.ciram);
  EXPECT_EQ(direct.ppu->stat, mapped.ppu->stat);
  // $2007 reads and CHR-RAM writes take the same way.
  for (HookedPpu* p : {&direct, &mapped}) {
    p->write(0x2001, 0x00);
    p->write(0x2006, 0x01);
    p->write(0x2006, 0x23);
    p->write(0x2007, 0x5A);
    p->write(0x2006, 0x24);
    p->write(0x2006, 0x10);
    p->ppu->read_register(0x2007);
  }
  EXPECT_EQ(direct.cart.chr, mapped.cart.chr);
  EXPECT_EQ(direct.cart.chr[0x0123], 0x5A);
  EXPECT_EQ(direct.ppu->read_register(0x2007), mapped.ppu->read_register(0x2007));
}

}  // namespace
