// The PPU leaves out the calls a board type keeps as defaults (they are worked out from its
// overrides): a board that overrides them must get every one, and the PPU's own default mapping
// must read the same memory as map_ppu_addr.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "ppu_test_rig.h"

namespace {

// Counts the notifications it gets; not a table board, so the PPU makes every call.
class HookedBoard final : public Mapper {
 public:
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    ++maps;
    return Mapper::map_ppu_addr(cfg, addr);
  }
  void notify_ppu_state(PpuState) override { ++states; }
  void notify_new_scanline() override { ++new_scanlines; }
  void clock_scanline() override { ++clocks; }
  std::string_view type_name() const override { return "Hooked"; }

  uint64_t maps = 0, states = 0, new_scanlines = 0, clocks = 0;
};

struct HookedPpu {
  Cart cart;
  std::unique_ptr<Ppu> ppu;

  explicit HookedPpu(std::unique_ptr<Mapper> board) : cart(make_test_cart({})) {
    cart.mapper = std::move(board);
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

TEST(PpuBoardHooks, overridden_calls_come_every_rendered_line) {
  HookedPpu rig(std::make_unique<HookedBoard>());
  rig.draw_frames(2);
  const auto& board = static_cast<const HookedBoard&>(*rig.cart.mapper);
  EXPECT_GT(board.maps, 0u);
  EXPECT_GE(board.states, 2u * 240u * 3u);  // dots 1, 260 and 321 of every visible line
  EXPECT_GE(board.clocks, 2u * 240u);
  EXPECT_EQ(board.new_scanlines, board.clocks);
}

TEST(PpuBoardHooks, the_default_mapping_done_by_the_ppu_matches_map_ppu_addr) {
  HookedPpu direct(std::make_unique<Dummy>());  // keeps every default: the PPU maps by itself
  HookedPpu mapped(std::make_unique<HookedBoard>());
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
