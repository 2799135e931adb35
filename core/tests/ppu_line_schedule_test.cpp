// The line schedule is the one place that says on which dot a rule acts: the per-dot reference
// and the spans must both act on the dot its entry names. This file is also built into a second
// test program against a copy of the core whose schedule has entries moved (see
// core/CMakeLists.txt); there the same checks run on the moved dots, next to the twin checks of
// the spans.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "ppu/render/line_schedule.h"
#include "ppu_test_rig.h"

namespace {

using line_schedule::dot_of;
using line_schedule::LineKind;
using line_schedule::Work;

enum class Engine { PerDot, Spans };

// A PPU showing a picture with rendering on: nine sprites on lines 50-57 (one more than a line
// holds, so the overflow flag rises), and a scroll latch whose vertical bits differ from v's.
struct Scene {
  Cart cart;
  std::unique_ptr<Ppu> ppu;
  RecordingBoard* board = nullptr;  // null for the table's NROM, which is told of nothing

  explicit Scene(bool recording_board) : cart(load_cart(TestImage{})) {
    if (recording_board) {
      auto b = std::make_unique<RecordingBoard>();
      board = b.get();
      cart.mapper = std::move(b);
    }
    for (size_t i = 0; i < cart.chr.size(); ++i) cart.chr[i] = uint8_t(i * 11 + (i >> 4));
    ppu = std::make_unique<Ppu>(&cart);
    if (board != nullptr) board->ppu = ppu.get();
    Ppu& p = *ppu;
    for (unsigned n = 0; n < 64; ++n) {
      p.write_register(0x2003, uint8_t(4 * n));
      for (uint8_t b : {uint8_t(n < 9 ? 50 : 0xF8), uint8_t(n), uint8_t(0), uint8_t(n * 8)})
        p.write_register(0x2004, b);
    }
    // v = t = 0, then t's vertical bits to fine Y 4, coarse Y 12.
    p.write_register(0x2006, 0x00);
    p.write_register(0x2006, 0x00);
    p.write_register(0x2005, 0);
    p.write_register(0x2005, 100);
    p.write_register(0x2001, 0x1E);
  }

  // Runs from power-up until the PPU is about to process (line, dot): the reference ticks, the
  // spans take the same number of dots in one stretch.
  void run_to(Engine engine, uint64_t line, uint64_t dot) {
    Scene counter(board != nullptr);
    uint64_t dots = 0;
    while (!(counter.ppu->scanline == line && counter.ppu->cycle == dot)) {
      counter.ppu->tick();
      ASSERT_LT(++dots, 2u * 341 * 312) << "never reached line " << line << " dot " << dot;
    }
    if (engine == Engine::PerDot) {
      for (uint64_t i = 0; i < dots; ++i) ppu->tick();
    } else {
      ppu->run_dots(dots);
    }
    ASSERT_EQ(ppu->scanline, line);
    ASSERT_EQ(ppu->cycle, dot);
  }
};

const char* name(Engine e) {
  return e == Engine::PerDot ? "per-dot reference" : "spans";
}

constexpr uint16_t kVertical = 0x7BE0;  // fine Y, vertical nametable, coarse Y

TEST(LineSchedule, each_rule_acts_on_the_dot_its_entry_names_in_both_engines) {
  const uint64_t prerender = line_schedule::kNtscPrerenderLine;
  const uint64_t copy_dot = dot_of(LineKind::Prerender, Work::VerticalCopy);
  const uint64_t sprite_dot = line_schedule::kSpriteDot;
  for (Engine engine : {Engine::PerDot, Engine::Spans}) {
    SCOPED_TRACE(name(engine));
    {
      Scene before(false), after(false);
      before.run_to(engine, prerender, copy_dot);
      after.run_to(engine, prerender, copy_dot + 1);
      EXPECT_NE(before.ppu->v & kVertical, before.ppu->t & kVertical)
          << "the vertical scroll came back before its dot";
      EXPECT_EQ(after.ppu->v & kVertical, after.ppu->t & kVertical)
          << "the vertical scroll did not come back on its dot";
    }
    {
      // The first frame's line 50: the overflow flag rises with the sprite evaluation.
      Scene before(false), after(false);
      before.run_to(engine, 50, sprite_dot);
      after.run_to(engine, 50, sprite_dot + 1);
      EXPECT_EQ(before.ppu->stat & 0x20, 0) << "overflow before the sprite dot";
      EXPECT_NE(after.ppu->stat & 0x20, 0) << "no overflow on the sprite dot";
    }
  }
}

// A board told of everything gets each call on the dots the schedule lists for it, from either
// engine, and the same calls from both.
TEST(LineSchedule, board_calls_come_on_the_scheduled_dots_in_both_engines) {
  const auto dots_of = [](Work w) {
    std::set<uint64_t> dots;
    for (LineKind kind : {LineKind::Visible, LineKind::Prerender})
      for (uint64_t dot = 0; dot < line_schedule::kDotsPerLine; ++dot)
        if (line_schedule::has(line_schedule::work_at(kind, dot), w)) dots.insert(dot);
    return dots;
  };
  const std::set<uint64_t> new_line = dots_of(Work::NotifyNewScanline);
  const std::set<uint64_t> fetch_bg = dots_of(Work::NotifyFetchBg);
  const std::set<uint64_t> sprites = dots_of(Work::Sprites);
  std::vector<BoardEvent> seen[2];
  for (Engine engine : {Engine::PerDot, Engine::Spans}) {
    SCOPED_TRACE(name(engine));
    Scene scene(true);
    scene.run_to(engine, 20, 0);
    unsigned counted[3] = {0, 0, 0};
    for (const BoardEvent& e : scene.board->events) {
      // The pre-render line's first dots come before the mask written at power-up lands.
      if (e.line >= line_schedule::kVisibleLines) continue;
      switch (e.kind) {
        case BoardEvent::Kind::NewScanline:
          ++counted[0];
          EXPECT_TRUE(new_line.count(e.dot)) << "new line told on dot " << e.dot;
          break;
        case BoardEvent::Kind::ClockScanline:
          ++counted[1];
          EXPECT_TRUE(sprites.count(e.dot)) << "scanline clock on dot " << e.dot;
          break;
        case BoardEvent::Kind::State:
          ++counted[2];
          if (e.value == uint32_t(PpuState::FetchSpr)) {
            EXPECT_TRUE(sprites.count(e.dot)) << "sprite fetches told on dot " << e.dot;
          } else {
            EXPECT_TRUE(fetch_bg.count(e.dot)) << "background fetches told on dot " << e.dot;
          }
          break;
        default: break;
      }
    }
    // Lines 0-19, each with a new line, a clock and three phases.
    EXPECT_EQ(counted[0], 20u);
    EXPECT_EQ(counted[1], 20u);
    EXPECT_EQ(counted[2], 60u);
    seen[engine == Engine::Spans] = scene.board->events;
  }
  EXPECT_TRUE(seen[0] == seen[1]) << "the engines made different board calls";
}

#ifdef VARN_LINE_SCHEDULE_MOVES
// The entry's dot in the hardware's table.
uint64_t hardware_dot(Work w) {
  for (const line_schedule::Entry& e : line_schedule::kHardwareSchedule)
    if (e.work == w) return e.first;
  return line_schedule::kDotsPerLine;
}

TEST(LineSchedule, this_program_runs_on_a_schedule_with_entries_moved) {
  EXPECT_NE(dot_of(LineKind::Prerender, Work::VerticalCopy), hardware_dot(Work::VerticalCopy));
  EXPECT_NE(dot_of(LineKind::Visible, Work::NotifyNewScanline),
            hardware_dot(Work::NotifyNewScanline));
  EXPECT_NE(line_schedule::kSpriteDot, hardware_dot(Work::Sprites));
}
#endif

}  // namespace
