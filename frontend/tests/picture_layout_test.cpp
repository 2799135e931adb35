// Where the picture goes in the window under the picture options, and which picture pixel the
// pointer is on.
#include "picture_layout.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a window size and options, then the part of the picture shown and where it lands
// in the window.
TEST(PictureLayout, places_the_picture_by_scaling_aspect_and_overscan) {
  struct Case {
    int width, height;
    PictureOptions options;
    PictureRect source, target;
  };
  const PictureOptions square{};
  PictureOptions whole;
  whole.scaling = Scaling::WholeMultiples;
  PictureOptions console;
  console.aspect = Aspect::Console;
  PictureOptions tv_cropped;
  tv_cropped.aspect = Aspect::Television;
  tv_cropped.crop_overscan = true;
  PictureOptions whole_cropped = whole;
  whole_cropped.crop_overscan = true;
  // The target is centred, so spare space is split in two: 1000 - 768 leaves 116 on the left, and
  // 768 - 716 leaves 26 above. An odd remainder rounds down, as 200 - 187 = 13 gives 6. Cropping
  // removes 8 lines at the top and 8 at the bottom, leaving 224 of 240. In whole multiples the
  // smaller factor wins: 1024 x 768 would fit 4 across but only 3 down.
  const Case cases[] = {
      // The default: the old letterboxed 256 x 240 fit, filling the 768 x 720 window.
      {768, 720, square, {0, 0, 256, 240}, {0, 0, 768, 720}},
      {1000, 720, square, {0, 0, 256, 240}, {116, 0, 768, 720}},
      {768, 1000, square, {0, 0, 256, 240}, {0, 140, 768, 720}},
      // Whole multiples: 700 rows fit 2 x 240, not 2.9 x.
      {800, 700, whole, {0, 0, 256, 240}, {144, 110, 512, 480}},
      // A window smaller than the picture still shows all of it.
      {200, 200, whole, {0, 0, 256, 240}, {0, 6, 199, 187}},
      // 8:7 pixels: 256 x 8 / 7 = 292.6 wide per 240 lines.
      {878, 720, console, {0, 0, 256, 240}, {0, 0, 878, 720}},
      // 4:3 for the whole picture; with the overscan cut, 224 lines keep the 4:3 lines' shape.
      {1024, 768, tv_cropped, {0, 8, 256, 224}, {0, 26, 1023, 716}},
      // 768 rows hold 3 x 224 lines.
      {1024, 768, whole_cropped, {0, 8, 256, 224}, {128, 48, 768, 672}},
  };
  for (const Case& c : cases) {
    const PictureLayout layout = picture_layout(c.width, c.height, c.options);
    EXPECT_EQ(layout.source, c.source) << c.width << "x" << c.height;
    EXPECT_EQ(layout.target, c.target)
        << c.width << "x" << c.height << ": " << layout.target.x << "," << layout.target.y << " "
        << layout.target.width << "x" << layout.target.height;
  }
}

TEST(PictureLayout, finds_the_picture_pixel_under_the_pointer) {
  PictureOptions cropped;
  cropped.crop_overscan = true;
  // Here one picture pixel covers 3 x 3 window pixels, so 384, 360 is pixel 128, 120 and the last
  // window pixel, 767, 719, is 255, 239.
  const PictureLayout plain = picture_layout(768, 720, {});
  EXPECT_EQ(picture_pixel_at(plain, 0, 0), (std::pair{0, 0}));
  EXPECT_EQ(picture_pixel_at(plain, 767, 719), (std::pair{255, 239}));
  EXPECT_EQ(picture_pixel_at(plain, 384, 360), (std::pair{128, 120}));
  // Column 768 is one past the right edge. Points outside the picture give nothing rather than the
  // nearest pixel.
  EXPECT_EQ(picture_pixel_at(plain, 768, 10), std::nullopt);
  EXPECT_EQ(picture_pixel_at(plain, -1, 10), std::nullopt);
  // With the overscan cut the window's top row shows picture line 8.
  const PictureLayout cut = picture_layout(768, 672, cropped);
  EXPECT_EQ(picture_pixel_at(cut, 0, 0), (std::pair{0, 8}));
  EXPECT_EQ(picture_pixel_at(cut, 767, 671), (std::pair{255, 231}));
}

TEST(MenuSettingsFile, reads_the_menu_table_and_reports_what_is_wrong_by_line) {
  // The [sound] table belongs to other settings and must be skipped without a complaint. The
  // second recent path holds escaped quotes, which have to come back as plain ones.
  const MenuSettingsLoad good = parse_menu_settings(
      "[sound]\non = false\n[menu]\nscaling = \"whole\"\naspect = \"8:7\"\ncrop_overscan = true\n"
      "smooth = true\npalette = \"/p/x.pal\"\nfolder = \"/games\"\nrecent = [\"/a.nes\", \"/b "
      "\\\"q\\\".nes\"]\n",
      "s.toml");
  EXPECT_TRUE(good.problems.empty());
  EXPECT_EQ(good.settings.picture.scaling, Scaling::WholeMultiples);
  EXPECT_EQ(good.settings.picture.aspect, Aspect::Console);
  EXPECT_TRUE(good.settings.picture.crop_overscan);
  EXPECT_TRUE(good.settings.picture.smooth);
  EXPECT_EQ(good.settings.picture.palette, "/p/x.pal");
  EXPECT_EQ(good.settings.folder, "/games");
  EXPECT_EQ(good.settings.recent, (std::vector<std::string>{"/a.nes", "/b \"q\".nes"}));

  const MenuSettingsLoad bad = parse_menu_settings(
      "[menu]\nscaling = \"huge\"\naspect = 4\nsmooth = \"yes\"\nrecent = \"/a.nes\"\nzoom = 2\n",
      "s.toml");
  const std::vector<std::string> want = {
      "s.toml:2: menu.scaling must be \"fit\" or \"whole\"",
      "s.toml:3: menu.aspect must be \"square\", \"8:7\" or \"4:3\"",
      "s.toml:4: menu.smooth must be true or false",
      "s.toml:5: menu.recent must be a list of paths", "s.toml:6: unknown setting 'menu.zoom'"};
  EXPECT_EQ(bad.problems, want);
  // A rejected value leaves its default in place, so the picture options equal a fresh set.
  EXPECT_EQ(bad.settings.picture, PictureOptions{});
}

TEST(MenuSettingsFile, toml_strings_read_back_as_written) {
  // Quotes, a backslash, a tab and letters beyond ASCII are the cases where writing and reading
  // could disagree.
  const std::vector<std::string> paths = {"/plain.nes", "/with \"quotes\" and \\ slash.nes",
                                          "/tab\there.nes", "/ünïcode.nes"};
  const MenuSettingsLoad read =
      parse_menu_settings("[menu]\nrecent = " + toml_string_array(paths) + "\n", "s.toml");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.settings.recent, paths);
}

}  // namespace
