#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ppu_test_rig.h"

namespace {

using Kind = BoardEvent::Kind;

TEST(PpuFrameTiming, frame_length_by_television_system_and_rendering) {
  struct Case {
    CartTiming timing;
    uint8_t mask;
    uint64_t even_frame;  // dots of a frame with in_odd_frame clear
    uint64_t odd_frame;
  };
  for (const Case& c :
       {Case{CartTiming::NTSC, 0x08, 89342, 89341}, Case{CartTiming::World, 0x10, 89342, 89341},
        Case{CartTiming::NTSC, 0x00, 89342, 89342},
        Case{CartTiming::PAL, 0x18, 341 * 312, 341 * 312},
        Case{CartTiming::PAL, 0x00, 341 * 312, 341 * 312}}) {
    SCOPED_TRACE(int(c.timing) * 1000 + c.mask);
    PpuRig rig({.timing = c.timing});
    rig.board.recording = false;
    rig.ppu.write_register(0x2001, c.mask);
    rig.run_frame();  // from power-up to the first vertical blank
    for (int frame = 0; frame < 4; ++frame) {
      // The skipped dot lies in the pre-render line, which belongs to the frame whose flag
      // was toggled at its end.
      const bool odd = rig.ppu.in_odd_frame;
      EXPECT_EQ(rig.run_frame(), odd ? c.odd_frame : c.even_frame) << "frame " << frame;
    }
  }
}

TEST(PpuFrameTiming, pre_render_line_clears_status_and_oam_address_on_dot_one) {
  PpuRig rig;
  rig.run_to(261, 1);
  rig.ppu.stat = 0xE0;
  rig.ppu.oam_addr = 0x40;
  rig.tick();
  EXPECT_EQ(rig.ppu.stat, 0);
  EXPECT_EQ(rig.ppu.oam_addr, 0);
}

TEST(PpuFrameTiming, line_counter_wraps_and_clears_the_suppress_flags) {
  PpuRig rig;
  rig.run_to(261, 340);
  rig.ppu.vblank_suppress = true;
  rig.ppu.nmi_suppress = true;
  const bool odd = rig.ppu.in_odd_frame;
  rig.tick();
  EXPECT_EQ(rig.ppu.scanline, 0u);
  EXPECT_EQ(rig.ppu.cycle, 0u);
  EXPECT_NE(rig.ppu.in_odd_frame, odd);
  EXPECT_FALSE(rig.ppu.vblank_suppress);
  EXPECT_FALSE(rig.ppu.nmi_suppress);
}

TEST(PpuScrollTiming, pre_render_line_reloads_vertical_scroll_on_dot_304_only) {
  PpuRig rig;
  rig.ppu.mask = 0x08;
  rig.run_to(261, 304);
  rig.ppu.v = 0x041F;
  rig.ppu.t = 0x7FFF;
  rig.tick();
  EXPECT_EQ(rig.ppu.v, (0x7FFF & 0x7BE0) | 0x041F);
  rig.ppu.t = 0;
  rig.tick();
  EXPECT_EQ(rig.ppu.v, 0x7FFF);
}

TEST(PpuScrollTiming, dot_257_steps_y_and_reloads_horizontal_scroll) {
  PpuRig rig;
  rig.ppu.mask = 0x08;
  rig.run_to(50, 257);
  rig.ppu.v = 0x2000 | 0x0400 | 0x13;  // fine Y 2, horizontal nametable 1, coarse X 19
  rig.ppu.t = 0x0005;
  rig.tick();
  EXPECT_EQ(rig.ppu.v, 0x3005);
}

// The notifications a board receives over a whole frame, by line and dot.
TEST(PpuBoardNotifications, phases_and_scanline_points_of_a_frame) {
  for (bool rendering : {true, false}) {
    SCOPED_TRACE(rendering);
    PpuRig rig;
    rig.ppu.mask = rendering ? 0x18 : 0x00;
    rig.run_to(0, 0);
    rig.board.events.clear();
    rig.tick();
    rig.run_to(0, 0);  // one whole frame, line 0 to the end of the pre-render line

    std::map<uint64_t, std::vector<std::pair<uint32_t, uint64_t>>> states;  // line -> (state, dot)
    for (const BoardEvent& e : rig.board.of_kind(Kind::State))
      states[e.line].push_back({e.value, e.dot});
    for (uint64_t line : {0u, 120u, 239u, 261u}) {
      SCOPED_TRACE(line);
      const std::vector<std::pair<uint32_t, uint64_t>> expected = {
          {uint32_t(PpuState::FetchBg), 1},
          {uint32_t(PpuState::FetchSpr), 260},
          {uint32_t(PpuState::FetchBg), 321}};
      EXPECT_EQ(states[line], expected);
    }
    ASSERT_EQ(states[241].size(), 341u);
    for (uint64_t dot = 0; dot < 341; ++dot) {
      EXPECT_EQ(states[241][dot], std::make_pair(uint32_t(PpuState::Vblank), dot));
    }
    for (uint64_t line : {240u, 242u, 260u}) EXPECT_EQ(states.count(line), 0u) << line;

    std::set<std::pair<uint64_t, uint64_t>> new_lines, clocks;
    for (const BoardEvent& e : rig.board.of_kind(Kind::NewScanline))
      new_lines.insert({e.line, e.dot});
    for (const BoardEvent& e : rig.board.of_kind(Kind::ClockScanline))
      clocks.insert({e.line, e.dot});
    if (!rendering) {
      EXPECT_TRUE(new_lines.empty());
      EXPECT_TRUE(clocks.empty());
      continue;
    }
    EXPECT_EQ(new_lines.size(), 241u);
    EXPECT_EQ(clocks.size(), 241u);
    for (uint64_t line : {0u, 239u, 261u}) {
      EXPECT_TRUE(new_lines.count({line, 3})) << line;
      EXPECT_TRUE(clocks.count({line, 260})) << line;
    }
  }
}

TEST(PpuBoardNotifications, dot_260_order_is_state_then_sprite_fetches_then_clock) {
  PpuRig rig;
  rig.ppu.mask = 0x18;
  rig.clear_sprites();
  rig.write_sprite(0, 40, 0x21, 0, 100);
  rig.write_sprite(1, 38, 0x05, 0, 10);
  rig.run_to(42, 260);
  rig.board.events.clear();
  rig.tick();
  const std::vector<BoardEvent> expected = {
      {Kind::State, 42, 260, uint32_t(PpuState::FetchSpr)},
      {Kind::Map, 42, 260, 0x0210 + 2},  // sprite 0: tile $21, row 2
      {Kind::Map, 42, 260, 0x0218 + 2},
      {Kind::Map, 42, 260, 0x0050 + 4},  // sprite 1: tile $05, row 4
      {Kind::Map, 42, 260, 0x0058 + 4},
      {Kind::ClockScanline, 42, 260, 0},
  };
  EXPECT_EQ(rig.board.events, expected);
}

// The board sees one background fetch on every odd dot of the fetch windows, rendering or not;
// with rendering off the scroll does not move, so the same tile addresses come again and again.
TEST(PpuBoardNotifications, background_fetches_on_odd_dots) {
  for (bool rendering : {true, false}) {
    SCOPED_TRACE(rendering);
    PpuRig rig;
    rig.clear_sprites();
    rig.ppu.mask = rendering ? 0x08 : 0x00;
    rig.run_to(30, 0);
    rig.board.events.clear();
    rig.run_to(31, 0);
    std::vector<uint64_t> dots;
    std::set<uint32_t> nametable_reads;
    for (const BoardEvent& e : rig.board.of_kind(Kind::Map)) {
      dots.push_back(e.dot);
      if (e.value >= 0x2000 && (e.value & 0x3FF) < 0x3C0) nametable_reads.insert(e.value);
    }
    std::vector<uint64_t> expected;
    for (uint64_t d = 1; d <= 255; d += 2) expected.push_back(d);
    for (uint64_t d = 321; d <= 335; d += 2) expected.push_back(d);
    EXPECT_EQ(dots, expected);
    EXPECT_EQ(nametable_reads.size(), rendering ? 34u : 1u);
  }
}

}  // namespace
