// --palette: the picture is drawn with the file's colours, and a bad file stops the run with
// its reason and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "options.h"
#include "runner.h"

namespace {

namespace fs = std::filesystem;

// 16 KB NROM whose program loops on itself with rendering off: the picture is the backdrop,
// colour $00 of the palette.
void write_looping_image(const fs::path& path) {
  std::vector<char> image(16 + 0x4000, 0);
  const char header[] = {'N', 'E', 'S', 0x1A, 1, 0};
  std::copy(std::begin(header), std::end(header), image.begin());
  const char loop[] = {0x4C, 0x00, char(0xC0)};  // JMP $C000
  std::copy(std::begin(loop), std::end(loop), image.begin() + 16);
  image[16 + 0x3FFD] = char(0xC0);
  std::ofstream(path, std::ios::binary).write(image.data(), std::streamsize(image.size()));
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run_with(const Options& options) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run_headless(options);
  return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

TEST(PaletteOption, draws_with_the_files_colours_and_refuses_a_bad_file) {
  const fs::path dir = fs::path(::testing::TempDir()) / "varn_palette_option";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Options options;
  options.image = (dir / "Game.nes").string();
  write_looping_image(options.image);
  options.frames = 3;
  options.frame_hash = true;
  const Outcome built_in = run_with(options);
  ASSERT_EQ(built_in.status, kExitOk) << built_in.err;

  // 64 colours, all the built-in $00 but for $00 itself.
  std::vector<char> colours(192, 0x62);
  colours[0] = 0x10;
  colours[1] = 0x20;
  colours[2] = 0x30;
  std::ofstream(dir / "one.pal", std::ios::binary).write(colours.data(), 192);
  options.palette = (dir / "one.pal").string();
  const Outcome drawn = run_with(options);
  ASSERT_EQ(drawn.status, kExitOk) << drawn.err;
  EXPECT_NE(drawn.out, built_in.out) << "the palette changed nothing";

  std::ofstream(dir / "short.pal", std::ios::binary).write(colours.data(), 100);
  options.palette = (dir / "short.pal").string();
  const Outcome refused = run_with(options);
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_NE(refused.err.find("short.pal: a palette file holds 64 or 512 colours"),
            std::string::npos)
      << refused.err;
  fs::remove_all(dir);
}

}  // namespace
