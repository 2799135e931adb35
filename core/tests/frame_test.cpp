/*
 * Pins how a pixel write ends up in the frame's bytes. The tests build a fresh 256 by 240 Frame,
 * write palette indices with set_pixel and read the RGBA result through pixel_bytes. Fresh frames
 * matter because nothing here clears one, so an earlier pixel would disturb later checks.
 */
#include "frame/frame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Frame, new_frame_is_all_zero_including_alpha) {
  Frame frame;
  auto bytes = frame.pixel_bytes();
  ASSERT_EQ(bytes.size(), 256u * 240u * 4u);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(frame.width(), 256u);
  EXPECT_EQ(frame.height(), 240u);
}

TEST(Frame, pixel_offsets_follow_the_row_pitch) {
  struct Case {
    uint64_t x, y, offset;
  };
  for (const Case& c :
       {Case{0, 0, 0}, Case{0, 1, 1024}, Case{5, 2, 2068}, Case{255, 239, 245756}}) {
    Frame frame;
    frame.set_pixel(c.x, c.y, 0x16);  // B1 2F 29
    auto bytes = frame.pixel_bytes();
    EXPECT_EQ(bytes[c.offset], 0xB1) << c.x << "," << c.y;
    EXPECT_EQ(bytes[c.offset + 1], 0x2F);
    EXPECT_EQ(bytes[c.offset + 2], 0x29);
    EXPECT_EQ(bytes[c.offset + 3], 255);
    // Counting zeros works because index 0x16 gives four non-zero bytes, B1 2F 29 FF.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), long(bytes.size()) - 4);
  }
}

TEST(Frame, master_palette_samples) {
  struct Case {
    uint8_t index;
    RGBColor rgb;
  };
  for (const Case& c :
       {Case{0x00, {0x62, 0x62, 0x62}}, Case{0x0F, {0, 0, 0}}, Case{0x1D, {0, 0, 0}},
        Case{0x3E, {0, 0, 0}}, Case{0x20, {0xFF, 0xFF, 0xFF}}, Case{0x30, {0xFF, 0xFF, 0xFF}},
        Case{0x2D, {0x4E, 0x4E, 0x4E}}, Case{0x1C, {0x00, 0x7C, 0x81}},
        Case{0x31, {0xBF, 0xE0, 0xFF}}, Case{0x3D, {0xB8, 0xB8, 0xB8}}}) {
    Frame frame;
    frame.set_pixel(10, 10, c.index);
    auto bytes = frame.pixel_bytes();
    const uint64_t at = (10 + 10 * 256) * 4;
    EXPECT_EQ((RGBColor{bytes[at], bytes[at + 1], bytes[at + 2]}), c.rgb) << int(c.index);
  }
}

TEST(Frame, out_of_range_arguments_stay_inside_the_buffer) {
  Frame frame;
  // Unclipped, x = 256 would give offset 1024 and colour pixel (0, 1), while y = 240 gives 245760,
  // the first byte past the end.
  frame.set_pixel(256, 0, 0x20);
  frame.set_pixel(0, 240, 0x20);
  frame.set_pixel(UINT64_MAX, UINT64_MAX, 0x20);
  auto bytes = frame.pixel_bytes();
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
  // bytes is not fetched again, so pixel_bytes must return a live view; 0x56 & 0x3F = 0x16.
  frame.set_pixel(1, 0, 0x40 | 0x16);  // the index keeps its low 6 bits
  EXPECT_EQ(bytes[4], 0xB1);
}

}  // namespace
