#include <gtest/gtest.h>

#include <array>

#include "ppu_test_rig.h"

namespace {

// Palette RAM contents of every scene: distinct colours for every entry a pixel can use.
constexpr std::array<uint8_t, 32> kColors = {
    0x0F, 0x01, 0x02, 0x03, 0x24, 0x05, 0x06, 0x07, 0x25, 0x09, 0x0A, 0x0B, 0x26, 0x11, 0x12, 0x13,
    0x0F, 0x14, 0x15, 0x16, 0x24, 0x17, 0x18, 0x19, 0x25, 0x1A, 0x1B, 0x1C, 0x26, 0x21, 0x22, 0x23};

RGBColor backdrop() {
  return color(kColors[0]);
}
RGBColor bg_color(unsigned palette, unsigned value) {
  return value == 0 ? backdrop() : color(kColors[palette * 4 + value]);
}
RGBColor sprite_color(unsigned palette, unsigned value) {
  return color(kColors[16 + palette * 4 + value]);
}

void load_palettes(PpuRig& rig) {
  for (uint16_t i = 0; i < 32; ++i)
    if (i % 4 != 0 || i == 0) rig.write_vram(uint16_t(0x3F00 + i), {kColors[i]});
}

// One 8x8 tile: plane bytes per row.
void write_tile(PpuRig& rig, uint16_t table, uint8_t id, const std::array<uint8_t, 8>& plane0,
                const std::array<uint8_t, 8>& plane1) {
  const uint16_t base = uint16_t(table + id * 16);
  for (int row = 0; row < 8; ++row) {
    rig.cart.chr[base + row] = plane0[row];
    rig.cart.chr[base + row + 8] = plane1[row];
  }
}
void solid_tile(PpuRig& rig, uint16_t table, uint8_t id, unsigned value) {
  const uint8_t p0 = (value & 1) ? 0xFF : 0x00;
  const uint8_t p1 = (value & 2) ? 0xFF : 0x00;
  write_tile(rig, table, id, {p0, p0, p0, p0, p0, p0, p0, p0}, {p1, p1, p1, p1, p1, p1, p1, p1});
}

// Starts rendering from power-up with the scroll at the top left of nametable 0.
void start(PpuRig& rig, uint8_t mask, uint8_t ctrl = 0) {
  rig.set_scroll(ctrl, 0, 0);
  rig.ppu.write_register(0x2001, mask);
}

// A hand-made picture: three 8x8 tiles of the pattern 0 1 2 3 0 1 2 3 on every row, one under
// attribute quadrant 0 (palette 0), one under quadrant 3 (palette 3) and one in the second row
// of attribute bytes (palette 2), and a solid tile of value 1 at the right end of the first row
// under palette 1 of the eighth attribute byte.
TEST(PpuRender, hand_made_nametable_and_pattern_table) {
  for (uint8_t mask : {uint8_t(0x0A), uint8_t(0x00)}) {
    SCOPED_TRACE(int(mask));
    PpuRig rig;
    rig.board.recording = false;
    load_palettes(rig);
    rig.clear_sprites();
    write_tile(rig, 0, 5, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},
               {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33});
    solid_tile(rig, 0, 6, 1);
    rig.write_vram(0x2000 + 0 * 32 + 0, {5});   // row 0, column 0
    rig.write_vram(0x2000 + 2 * 32 + 2, {5});   // row 2, column 2
    rig.write_vram(0x2000 + 0 * 32 + 31, {6});  // row 0, column 31
    rig.write_vram(0x2000 + 5 * 32 + 9, {5});   // row 5, column 9
    // Byte 0 covers columns 0-3, rows 0-3: quadrants top-left 0, top-right 1, bottom-left 2,
    // bottom-right 3. Byte 7 covers columns 28-31: top-right quadrant palette 1.
    rig.write_vram(0x23C0, {0b11'10'01'00});
    rig.write_vram(0x23C7, {0b00'00'01'00});
    // Byte 10 covers columns 8-11, rows 4-7: top-left quadrant palette 2.
    rig.write_vram(0x23CA, {0b00'00'00'10});
    start(rig, mask);
    rig.run_frame();

    auto expected = [&](uint64_t px, uint64_t line) {
      if (mask == 0) return backdrop();
      const uint64_t col = px / 8, row = line / 8;
      if ((col == 0 && row == 0) || (col == 2 && row == 2))
        return bg_color(row == 0 ? 0 : 3, unsigned(px % 4));
      if (col == 31 && row == 0) return bg_color(1, 1);
      if (col == 9 && row == 5) return bg_color(2, unsigned(px % 4));
      return backdrop();
    };
    int mismatches = 0;
    for (uint64_t line = 0; line < 240; ++line) {
      for (uint64_t px = 0; px < 256; ++px) {
        if (rig.pixel(px, line) != expected(px, line) && ++mismatches <= 5)
          ADD_FAILURE() << "pixel " << px << "," << line;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// Fine X picks the pixel of the leftmost tile shown at x = 0; the 33rd tile comes in at the
// right. Nametable 0 column 0 holds a tile whose pixel 3 alone is set (value 3); nametable 1
// column 0 one whose pixel 2 alone is set (value 2).
TEST(PpuRender, fine_x_scroll) {
  struct Case {
    uint8_t fine_x;
    std::vector<std::pair<uint64_t, unsigned>> lit;  // x, value; everything else is backdrop
  };
  for (const Case& c : {Case{0, {{3, 3}}}, Case{3, {{0, 3}, {255, 2}}}, Case{7, {{251, 2}}}}) {
    SCOPED_TRACE(int(c.fine_x));
    PpuRig rig({.mirroring = Mirroring::Vertical});
    rig.board.recording = false;
    load_palettes(rig);
    rig.clear_sprites();
    write_tile(rig, 0, 1, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},
               {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10});
    write_tile(rig, 0, 2, {}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20});
    for (uint16_t row = 0; row < 30; ++row) {
      rig.write_vram(uint16_t(0x2000 + row * 32), {1});
      rig.write_vram(uint16_t(0x2400 + row * 32), {2});
    }
    rig.set_scroll(0, c.fine_x, 0);
    rig.ppu.write_register(0x2001, 0x0A);
    rig.run_frame();
    for (uint64_t line : {0u, 117u, 239u}) {
      for (uint64_t px = 0; px < 256; ++px) {
        RGBColor want = backdrop();
        for (auto [lit_x, value] : c.lit)
          if (lit_x == px) want = bg_color(0, value);
        EXPECT_EQ(rig.pixel(px, line), want) << "pixel " << px << "," << line;
      }
    }
  }
}

// One sprite over a background that is opaque (solid value 1) or transparent, probed on its
// first line.
TEST(PpuRender, sprite_priority_left_columns_and_sprite_0_hit) {
  enum class Shows { Backdrop, Background, Sprite };
  struct Case {
    const char* what;
    uint8_t mask;
    bool bg_opaque;
    bool behind;
    uint8_t sprite_x;
    uint64_t probe_x;
    Shows shows;
    bool hit;
  };
  const Case cases[] = {
      {"front over background", 0x1E, true, false, 50, 50, Shows::Sprite, true},
      {"behind opaque background", 0x1E, true, true, 50, 50, Shows::Background, true},
      {"behind transparent background", 0x1E, false, true, 50, 50, Shows::Sprite, false},
      {"behind hides even with background off", 0x16, true, true, 50, 50, Shows::Backdrop, false},
      // A clipped sprite is absent: the background shows through, and sprite 0 cannot hit
      // there even from behind.
      {"sprite left column hidden", 0x1A, true, false, 0, 2, Shows::Background, false},
      {"sprite left column hidden, behind", 0x1A, true, true, 0, 2, Shows::Background, false},
      {"sprite left column hidden, no background", 0x1A, false, false, 0, 2, Shows::Backdrop,
       false},
      {"both left columns hidden", 0x18, true, false, 0, 3, Shows::Backdrop, false},
      {"background left column hidden", 0x1C, true, false, 0, 3, Shows::Backdrop, false},
      {"past the left columns", 0x18, true, false, 2, 8, Shows::Sprite, true},
      {"sprites off", 0x0E, true, false, 50, 50, Shows::Background, false},
      {"no hit at x 255", 0x1E, true, false, 255, 255, Shows::Sprite, false},
      {"hit at x 254", 0x1E, true, false, 254, 254, Shows::Sprite, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PpuRig rig;
    rig.board.recording = false;
    load_palettes(rig);
    rig.clear_sprites();
    solid_tile(rig, 0, 1, 1);
    solid_tile(rig, 0, 2, 2);
    if (c.bg_opaque) rig.fill_vram(0x2000, 960, 1);
    rig.write_sprite(0, 99, 2, c.behind ? 0x21 : 0x01, c.sprite_x);
    start(rig, c.mask);
    rig.run_frame();
    const RGBColor want = c.shows == Shows::Sprite       ? sprite_color(1, 2)
                          : c.shows == Shows::Background ? bg_color(0, 1)
                                                         : backdrop();
    EXPECT_EQ(rig.pixel(c.probe_x, 100), want);
    EXPECT_EQ((rig.ppu.stat & 0x40) != 0, c.hit);
    // Sprites are drawn from the line after their Y.
    EXPECT_EQ(rig.pixel(c.probe_x, 99),
              c.bg_opaque && (c.mask & 0x08) && (c.probe_x >= 8 || (c.mask & 0x02)) ? bg_color(0, 1)
                                                                                    : backdrop());
  }
}

// Nine sprites on one line, all with a solid pattern, 20 pixels apart.
TEST(PpuRender, sprite_overflow_and_the_sprite_limit) {
  struct Case {
    unsigned sprites;
    uint8_t y;
    uint8_t ctrl;
    uint8_t limit;
    bool overflow;
    unsigned drawn;  // on line y + 1
  };
  for (const Case& c : {Case{9, 49, 0x00, 255, true, 9}, Case{9, 49, 0x00, 8, true, 8},
                        Case{8, 49, 0x00, 255, false, 8}, Case{9, 49, 0x20, 8, true, 8},
                        // Y 240-255 is never in range, not even for a 16-high sprite on the
                        // pre-render line (261 - 250 < 16).
                        Case{9, 250, 0x20, 255, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.sprites << " y " << int(c.y) << " limit " << int(c.limit));
    PpuRig rig;
    rig.board.recording = false;
    load_palettes(rig);
    rig.clear_sprites();
    solid_tile(rig, 0, 2, 2);
    solid_tile(rig, 0, 3, 2);
    rig.ppu.oam_sprite_limit = c.limit;
    for (unsigned n = 0; n < c.sprites; ++n) rig.write_sprite(n, c.y, 2, 0x00, uint8_t(n * 20));
    start(rig, 0x1E, c.ctrl);
    rig.run_frame();
    if (c.y < 240) {
      for (unsigned n = 0; n < 9; ++n) {
        EXPECT_EQ(rig.pixel(n * 20 + 4, c.y + 1u), n < c.drawn ? sprite_color(0, 2) : backdrop())
            << "sprite " << n;
      }
    }
    if (c.y >= 240) {
      // Run on through the pre-render line's evaluation.
      rig.run_to(rig.ppu.last_scanline, 261);
    }
    EXPECT_EQ((rig.ppu.stat & 0x20) != 0, c.overflow);
  }
}

// An 8x16 sprite: tile 6 is solid 1; tile 7 has value 3 on rows 0-6 and value 2 on row 7. In the
// $1000 table tile 6 is solid 3 and tile 7 solid 2.
TEST(PpuRender, tall_sprites_and_vertical_flip) {
  struct Case {
    uint8_t tile_id;
    bool flip;
    std::array<unsigned, 16> rows;  // pixel value shown on each of the 16 lines
  };
  for (const Case& c : {Case{6, false, {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 2}},
                        Case{6, true, {2, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1}},
                        Case{7, false, {3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2}}}) {
    SCOPED_TRACE(testing::Message() << int(c.tile_id) << " flip " << c.flip);
    PpuRig rig;
    rig.board.recording = false;
    load_palettes(rig);
    rig.clear_sprites();
    solid_tile(rig, 0, 6, 1);
    write_tile(rig, 0, 7, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
               {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    solid_tile(rig, 0x1000, 6, 3);
    solid_tile(rig, 0x1000, 7, 2);
    rig.write_sprite(0, 69, c.tile_id, c.flip ? 0x82 : 0x02, 30);
    start(rig, 0x1E, 0x20);
    rig.run_frame();
    for (unsigned r = 0; r < 16; ++r)
      EXPECT_EQ(rig.pixel(33, 70 + r), sprite_color(2, c.rows[r])) << "row " << r;
    EXPECT_EQ(rig.pixel(33, 86), backdrop());
  }
}

// Sprite 0 uses tile 8 (left half transparent, right half value 1), sprite 1 the solid tile 2,
// both at x = 100 on the same lines.
TEST(PpuRender, overlapping_sprites_and_horizontal_flip) {
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    PpuRig rig;
    rig.board.recording = false;
    load_palettes(rig);
    rig.clear_sprites();
    solid_tile(rig, 0, 2, 2);
    write_tile(rig, 0, 8, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}, {});
    rig.write_sprite(0, 20, 8, flip ? 0x40 : 0x00, 100);
    rig.write_sprite(1, 20, 2, 0x03, 100);
    start(rig, 0x1E);
    rig.run_frame();
    for (uint64_t px = 100; px < 108; ++px) {
      const bool sprite0_opaque = flip ? px < 104 : px >= 104;
      EXPECT_EQ(rig.pixel(px, 21), sprite0_opaque ? sprite_color(0, 1) : sprite_color(3, 2)) << px;
    }
  }
}

// A $2001 write in the middle of a line: the dot of the write and the two after it still use the
// old mask.
TEST(PpuRender, mask_write_changes_the_picture_from_the_fourth_dot) {
  PpuRig rig;
  rig.board.recording = false;
  load_palettes(rig);
  rig.clear_sprites();
  solid_tile(rig, 0, 1, 1);
  rig.fill_vram(0x2000, 960, 1);
  start(rig, 0x1E);
  rig.run_to(60, 100);
  rig.ppu.write_register(0x2001, 0x16);  // background off, sprites still on
  rig.run_frame();
  EXPECT_EQ(rig.pixel(101, 60), bg_color(0, 1));
  EXPECT_EQ(rig.pixel(102, 60), backdrop());
  EXPECT_EQ(rig.pixel(50, 61), backdrop());
  EXPECT_EQ(rig.pixel(50, 59), bg_color(0, 1));
}

}  // namespace
