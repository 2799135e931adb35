// A $2002 read may be answered before the PPU has run up to it (status_read_may_run_ahead) only
// when the dots in between change nothing the read returns or changes. The oracle: one copy of the
// PPU reads first and then runs the dots, the other runs the dots and then reads; whenever the
// shortcut says yes, both must return the same value and end in the same state. The reads are
// tried from every dot around sprite 0's line, the crowded line, the start and end of vertical
// blank and the pre-render line's odd-frame skip, over spans from one dot to most of a frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ppu_test_rig.h"
#include "saved_fields_compare.h"

namespace {

constexpr uint8_t kHitSpriteY = 100;  // sprite 0 shows on lines 101-108
constexpr uint8_t kHitSpriteX = 60;
constexpr uint8_t kCrowdedY = 150;  // nine sprites: the overflow flag rises on line 150
constexpr uint64_t kFrameDots = 262 * 341;

struct HitSprite {
  uint8_t y, x;
};

constexpr std::array<uint64_t, 21> kAheads = {
    1, 2, 3, 4, 6, 9, 14, 21, 30, 45, 68, 101, 152, 228, 341, 400, 682, 1024, 2730, 8000, 30000};

// Rendering on over opaque tiles, sprite 0 on them, nine sprites on one line, a frame run so that
// the fetches and the sprite line are as rendering leaves them.
void set_up_picture(PpuRig& rig, HitSprite hit = {kHitSpriteY, kHitSpriteX}) {
  rig.board.recording = false;
  rig.fill_vram(0x0010, 8, 0xFF);  // background tile 1: pixel 1 everywhere
  rig.fill_vram(0x1020, 8, 0xFF);  // sprite tile 2 at $1000: pixel 1 everywhere
  rig.fill_vram(0x2000, 960, 0x01);
  rig.write_vram(0x3F00, {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x01, 0x02, 0x03,  //
                          0x0F, 0x04, 0x05, 0x06, 0x0F, 0x07, 0x08, 0x09,  //
                          0x0F, 0x11, 0x21, 0x31});
  rig.clear_sprites();
  rig.write_sprite(0, hit.y, 2, 0, hit.x);
  for (unsigned n = 1; n <= 9; ++n) rig.write_sprite(n, kCrowdedY, 2, 0, uint8_t(20 * n));
  rig.set_scroll(0x08, 0, 0);  // sprites from $1000
  rig.ppu.write_register(0x2001, 0x1E);
  rig.run_frame();
}

struct Outcome {
  uint8_t value;
  PpuRecord after;
};

std::string differing(Outcome& a, Outcome& b) {
  std::string names;
  for (const std::string& name : differing_fields(a.after, b.after)) names += " " + name;
  return names;
}

// The read made now, then `ahead` dots; or the dots first, then the read.
Outcome read_then_run(const Ppu& from, uint64_t ahead) {
  Ppu p = from;
  const uint8_t value = p.read_register(0x2002);
  for (uint64_t i = 0; i < ahead; ++i) p.tick();
  return {value, p};
}
Outcome run_then_read(const Ppu& from, uint64_t ahead) {
  Ppu p = from;
  for (uint64_t i = 0; i < ahead; ++i) p.tick();
  const uint8_t value = p.read_register(0x2002);
  return {value, p};
}

// The dots from which reads are tried: around sprite 0's pixels, the crowded line's sprite dot,
// the flag's rise and the pre-render line's flag clearing and last dots; a sample elsewhere.
bool tried_from(HitSprite hit, uint64_t line, uint64_t dot) {
  if (line == hit.y + 1u && dot <= hit.x + 12u) return true;
  if (line == hit.y && (dot % 5 == 0 || dot >= 250)) return true;
  if (line == kCrowdedY && dot >= 250 && dot <= 265) return true;
  if (line == 240 && dot >= 330) return true;
  if (line == 241 && dot <= 6) return true;
  if (line == 261 && (dot <= 6 || dot >= 334)) return true;
  if (line == 0 && dot <= 3) return true;
  return dot == 17 && line % 23 == 0;
}

// The spans tried from a dot: the fixed list, and those that end one dot before, on and one dot
// after sprite 0's first pixel, counting 341 dots a line.
std::vector<uint64_t> aheads_from(HitSprite hit, uint64_t line, uint64_t dot) {
  std::vector<uint64_t> aheads(kAheads.begin(), kAheads.end());
  const uint64_t hit_at = (hit.y + 1u) * 341u + 1u + hit.x;
  const uint64_t to_hit = (hit_at + kFrameDots - (line * 341 + dot)) % kFrameDots;
  for (uint64_t d : {to_hit - 1, to_hit, to_hit + 1, to_hit + 2})
    if (d >= 1 && d < kFrameDots) aheads.push_back(d);
  return aheads;
}

TEST(PpuStatusAhead, a_read_answered_early_is_the_read_made_on_time) {
  // Sprite 0 in the middle of the picture, and on its first line at the left edge (reached from
  // the pre-render line, over its odd-frame skip).
  for (const HitSprite hit : {HitSprite{kHitSpriteY, kHitSpriteX}, HitSprite{0, 2}}) {
    SCOPED_TRACE("sprite 0 at y " + std::to_string(hit.y) + " x " + std::to_string(hit.x));
    PpuRig rig;
    set_up_picture(rig, hit);
    uint64_t answered_early = 0, tried = 0;
    // Two frames, so that the pre-render line's skip comes once with and once without.
    for (uint64_t dots = 0; dots < 2 * kFrameDots; ++dots) {
      const uint64_t line = rig.ppu.scanline, dot = rig.ppu.cycle;
      if (tried_from(hit, line, dot)) {
        for (uint64_t ahead : aheads_from(hit, line, dot)) {
          ++tried;
          if (!rig.ppu.status_read_may_run_ahead(ahead)) continue;
          ++answered_early;
          Outcome early = read_then_run(rig.ppu, ahead);
          Outcome on_time = run_then_read(rig.ppu, ahead);
          ASSERT_EQ(early.value, on_time.value)
              << "read from line " << line << " dot " << dot << ", " << ahead << " dots ahead";
          ASSERT_EQ(differing(early, on_time), "")
              << "state after a read from line " << line << " dot " << dot << ", " << ahead
              << " dots ahead";
        }
      }
      rig.ppu.tick();
    }
    // The shortcut must also take a good share of them, or it saves nothing.
    EXPECT_GT(answered_early, tried / 3) << answered_early << " of " << tried;
  }
}

TEST(PpuStatusAhead, picture_lines_run_ahead_up_to_a_possible_flag_change) {
  PpuRig rig;
  set_up_picture(rig);
  struct Case {
    uint64_t line, dot, ahead;
    bool early;
  };
  // The hit comes on line 101's dot 61 (column 60); the overflow on line 150's sprite dot.
  const uint64_t hit_dot = 1 + kHitSpriteX;
  const uint64_t sprite_dot = line_schedule::kSpriteDot;
  const std::vector<Case> cases = {
      {20, 5, 341, true},                    // a whole line with neither sprite
      {20, 5, 60 * 341, true},               // up to line 80
      {100, 0, 341 + hit_dot, true},         // up to the hit dot itself, not past it
      {100, 0, 341 + hit_dot + 1, false},    // past it
      {101, hit_dot - 1, 1, true},           // the dot before the hit
      {101, hit_dot, 1, false},              // the hit's own dot
      {kCrowdedY, 0, sprite_dot, true},      // up to the crowded line's sprite dot
      {kCrowdedY, 0, sprite_dot + 1, false}  // over it
  };
  for (const Case& c : cases) {
    rig.run_to(c.line, c.dot);
    EXPECT_EQ(rig.ppu.status_read_may_run_ahead(c.ahead), c.early)
        << "line " << c.line << " dot " << c.dot << ", " << c.ahead << " dots ahead";
  }
}

TEST(PpuStatusAhead, a_register_write_on_the_same_dot_changes_the_answer) {
  PpuRig rig;
  set_up_picture(rig);
  rig.run_to(20, 5);
  EXPECT_TRUE(rig.ppu.status_read_may_run_ahead(400));
  // Sprite 0 moved to line 21, its first pixel on dot 61: 400 dots reach past it.
  rig.write_sprite(0, 20, 2, 0, kHitSpriteX);
  EXPECT_FALSE(rig.ppu.status_read_may_run_ahead(400));
  EXPECT_TRUE(rig.ppu.status_read_may_run_ahead(341 - 5 + 1 + kHitSpriteX));
  // A mask write waits out its delay dot by dot.
  rig.write_sprite(0, kHitSpriteY, 2, 0, kHitSpriteX);
  EXPECT_TRUE(rig.ppu.status_read_may_run_ahead(400));
  rig.ppu.write_register(0x2001, 0x1E);
  EXPECT_FALSE(rig.ppu.status_read_may_run_ahead(1));
}

}  // namespace
