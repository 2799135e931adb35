// Palette files: the sizes that are accepted and refused, the emphasis sets of the 512-colour
// form, and a console drawing with the colours it was given, also after a state load.
#include "image/palette_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bus/console.h"
#include "test_files.h"

namespace {

// Colour n of the file is (n, n >> 8 | 0x80, 255 - n): every entry differs.
std::vector<uint8_t> numbered_colors(std::size_t count) {
  std::vector<uint8_t> bytes;
  for (std::size_t n = 0; n < count; ++n) {
    bytes.push_back(uint8_t(n));
    // Red and blue repeat after 256 colours, so green carries the upper bits of n. Colour 353
    // becomes 0x61, 0x81, 0x9E, while colour 97 has the same red and blue but green 0x80.
    bytes.push_back(uint8_t(n >> 8 | 0x80));
    bytes.push_back(uint8_t(255 - n));
  }
  return bytes;
}

// With three bytes per colour the accepted sizes are 192 and 1536 bytes.
TEST(PaletteFile, refuses_every_size_but_64_and_512_colours) {
  TempDir dir;
  struct Case {
    std::size_t bytes;
    const char* says;
  };
  // The cases sit one byte to either side of both accepted sizes, and include 576, which is three
  // times 192 and still refused. The text is only part of the message, so its wording around that
  // may change.
  const Case cases[] = {
      {0, "empty"},     {3, "not 3 bytes"},       {191, "not 191 bytes"}, {193, "not 193 bytes"},
      {576, "not 576"}, {1535, "not 1535 bytes"}, {1537, "not 1537"},     {4096, "not 4096"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("bad.pal", std::vector<uint8_t>(c.bytes, 0x11));
    auto table = load_palette_file(path);
    ASSERT_FALSE(table.ok()) << c.bytes << " bytes";
    EXPECT_NE(table.error().find(c.says), std::string::npos) << table.error();
    // The message has to name the file as well as the problem.
    EXPECT_NE(table.error().find("bad.pal"), std::string::npos) << table.error();
  }
}

TEST(PaletteFile, refuses_a_folder_and_a_missing_file) {
  TempDir dir;
  // The folder carries the .pal ending, so the name alone can't be what gets it refused.
  const std::string folder = dir.path("colours.pal");
  std::filesystem::create_directory(folder);
  auto from_folder = load_palette_file(folder);
  ASSERT_FALSE(from_folder.ok());
  EXPECT_NE(from_folder.error().find("is a folder"), std::string::npos) << from_folder.error();
  auto missing = load_palette_file(dir.path("none.pal"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("No such file"), std::string::npos) << missing.error();
}

TEST(PaletteFile, a_64_colour_file_gives_every_emphasis_set_the_same_colours) {
  TempDir dir;
  auto table = load_palette_file(dir.write("small.pal", numbered_colors(64)));
  ASSERT_TRUE(table.ok()) << table.error();
  // The table holds 8 sets of 64 colours, and entry set * 64 + n is colour n of that set. A short
  // file has to fill all 512 entries, so colour 5 is also found at 69, 133 and so on.
  for (std::size_t set = 0; set < 8; ++set) {
    for (std::size_t n = 0; n < 64; ++n) {
      const Frame::Rgba want = {uint8_t(n), 0x80, uint8_t(255 - n), 255};
      ASSERT_EQ(table.value()[set * 64 + n], want) << "set " << set << " colour " << n;
    }
  }
}

TEST(PaletteFile, a_512_colour_file_fills_the_sets_in_order_and_the_frame_draws_with_them) {
  TempDir dir;
  auto table = load_palette_file(dir.write("full.pal", numbered_colors(512)));
  ASSERT_TRUE(table.ok()) << table.error();
  // Entry 5 * 64 + 0x21 is 353, so the expected colour is 0x61, 0x81, 0x9E with full opacity.
  EXPECT_EQ(table.value()[5 * 64 + 0x21],
            (Frame::Rgba{uint8_t(5 * 64 + 0x21), 0x81, uint8_t(255 - (5 * 64 + 0x21)), 255}));
  Frame frame;
  frame.set_colors(table.value());
  // The emphasis in force when a pixel is set decides its colour. The first pixel must keep its
  // set 5 colour although the emphasis goes back to 0 before the bytes are read.
  frame.set_emphasis(5);
  frame.set_pixel(0, 0, 0x21);
  frame.set_emphasis(0);
  frame.set_pixel(1, 0, 0x21);
  const auto px = frame.pixel_bytes();
  EXPECT_EQ(
      std::vector<uint8_t>(px.begin(), px.begin() + 4),
      (std::vector<uint8_t>{uint8_t(5 * 64 + 0x21), 0x81, uint8_t(255 - (5 * 64 + 0x21)), 255}));
  // Each pixel takes four bytes, red, green, blue and alpha, so the second pixel starts at byte 4.
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 4, px.begin() + 8),
            (std::vector<uint8_t>{0x21, 0x80, 255 - 0x21, 255}));
}

// A program that loops with rendering off: the whole picture is the backdrop, colour $00.
std::vector<uint8_t> looping_image() {
  // 16 header bytes, 32 KiB of program and 8 KiB of graphics, matching the counts 2 and 1 in the
  // header.
  std::vector<uint8_t> image(16 + 0x8000 + 0x2000, 0);
  const uint8_t header[8] = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0};
  std::copy(std::begin(header), std::end(header), image.begin());
  const uint8_t loop[3] = {0x4C, 0x00, 0x80};  // $8000: JMP $8000
  std::copy(std::begin(loop), std::end(loop), image.begin() + 16);
  // The program is mapped at $8000, so offset 0x7FFD is $FFFD, the high byte of the reset vector.
  // The low byte at $FFFC is already 0.
  image[16 + 0x7FFD] = 0x80;  // reset vector $8000
  return image;
}

// Alpha is compared with 255 and not with rgba[3]. An empty span counts as a match.
bool every_pixel_is(std::span<const uint8_t> px, const Frame::Rgba& rgba) {
  for (std::size_t i = 0; i < px.size(); i += 4) {
    if (px[i] != rgba[0] || px[i + 1] != rgba[1] || px[i + 2] != rgba[2] || px[i + 3] != 255)
      return false;
  }
  return true;
}

TEST(PaletteFile, the_console_draws_with_the_given_colours_and_keeps_them_across_a_load) {
  auto made = Cpu::create(looping_image(), {});
  ASSERT_TRUE(made.ok()) << made.error();
  Cpu cpu = std::move(made).value();
  Frame::ColorTable table = Frame::master_colors();
  // Only colour 0 changes, which is enough because the looping program shows nothing but the
  // backdrop.
  table[0] = {0x12, 0x34, 0x56, 255};
  cpu.set_colors(table);
  ASSERT_FALSE(cpu.run_until_frame());
  ASSERT_FALSE(cpu.run_until_frame());
  EXPECT_TRUE(every_pixel_is(cpu.frame_bytes(), table[0]));

  // This console was never given the table, so its state comes with the built-in colours; loading
  // it must not bring them along.
  auto saved = Cpu::create(looping_image(), {});
  ASSERT_TRUE(saved.ok());
  cpu.load_state(std::move(saved).value());
  ASSERT_FALSE(cpu.run_until_frame());
  ASSERT_FALSE(cpu.run_until_frame());
  EXPECT_TRUE(every_pixel_is(cpu.frame_bytes(), table[0]))
      << "the load brought the built-in colours back";

  // Going back to the built-in table must show too; its colour $00 is the grey 0x62, 0x62, 0x62.
  cpu.set_colors(Frame::master_colors());
  ASSERT_FALSE(cpu.run_until_frame());
  EXPECT_TRUE(every_pixel_is(cpu.frame_bytes(), {0x62, 0x62, 0x62, 255}));
}

// The palette files Debian's fceux package ships, where they are installed: each one loads.
TEST(PaletteFile, loads_the_palette_files_installed_on_the_system) {
  const std::filesystem::path folder = "/usr/share/fceux/palettes";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no palette files in " << folder;
  // Counts the files tried, so that a folder without any .pal file fails instead of passing
  // without a check.
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".pal") continue;
    auto table = load_palette_file(entry.path().string());
    EXPECT_TRUE(table.ok()) << table.error();
    ++loaded;
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
