// The input script named by --input: read whole and parsed, but never without a bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image_files.h"
#include "input_script.h"
#include "runner.h"

namespace {

namespace fs = std::filesystem;

// Gives a test an empty directory of its own. Removing it first clears what an earlier run left
// behind; the name keeps the tests in this file apart.
fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / ("varn_input_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// 16 KB NROM whose program loops on itself at $C000.
void write_looping_image(const fs::path& path) {
  // A 16-byte iNES header, then one 16 KB program bank; the 1 in the header counts such banks and
  // the 0 after it says there is no CHR ROM.
  std::vector<char> image(16 + 0x4000, 0);
  const char header[] = {'N', 'E', 'S', 0x1A, 1, 0};
  std::copy(std::begin(header), std::end(header), image.begin());
  const char loop[] = {0x4C, 0x00, char(0xC0)};  // JMP $C000
  std::copy(std::begin(loop), std::end(loop), image.begin() + 16);
  // The reset vector, low byte first. The bank's last 16 KB window is $C000-$FFFF, so offset
  // 0x3FFC is $FFFC, and the CPU starts at $C000 on the jump.
  image[16 + 0x3FFC] = 0x00;
  image[16 + 0x3FFD] = char(0xC0);
  std::ofstream(path, std::ios::binary).write(image.data(), std::streamsize(image.size()));
}

// Checks the exact error text for each kind of refusal, then both sides of the limit: one byte
// over fails, exactly the limit is read whole.
TEST(InputFile, directories_devices_and_oversized_files_are_refused) {
  const fs::path dir = fresh_dir("refused");
  const std::string big = (dir / "big.txt").string();
  // The file has to exist before resize_file can stretch it.
  std::ofstream(big).put('\n');
  fs::resize_file(big, kMaxInputScriptBytes + 1);  // sparse: costs no disk
  const std::string at_limit = (dir / "at_limit.txt").string();
  std::ofstream(at_limit).put('\n');
  fs::resize_file(at_limit, kMaxInputScriptBytes);
  const std::string too_large = " (more than " + std::to_string(kMaxInputScriptBytes) + " bytes)";
  const std::pair<std::string, std::string> refused[] = {
      {dir.string(), dir.string() + ": Is a directory"},
      {"/dev/zero", "/dev/zero: Not a regular file (a character device)"},
      {big, big + ": File too large" + too_large},
      {(dir / "absent.txt").string(),
       (dir / "absent.txt").string() + ": No such file or directory"},
  };
  for (const auto& [path, message] : refused) {
    auto text = read_text_file(path, kMaxInputScriptBytes);
    ASSERT_FALSE(text.ok()) << path;
    EXPECT_EQ(text.error(), message);
  }
  auto whole = read_text_file(at_limit, kMaxInputScriptBytes);
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole.value().size(), kMaxInputScriptBytes);
}

// Runs the whole program path, so a reader's failure must come out as exit status 2 with its text
// on standard error.
TEST(InputFile, a_refused_script_stops_the_run_with_status_2) {
  const fs::path dir = fresh_dir("run");
  Options options;
  options.image = (dir / "Game.nes").string();
  write_looping_image(options.image);
  options.frames = 1;
  for (const std::string& input : {std::string("/dev/zero"), dir.string()}) {
    options.input = input;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run_headless(options);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kExitUsage) << input;
    // rfind from position 0 can match only at the start, so the message must begin with the path.
    EXPECT_EQ(err.rfind(input + ": ", 0), 0u) << err;
  }
  // The same image with a good script succeeds, which shows that the script input caused the
  // failures above.
  const std::string script = (dir / "script.txt").string();
  std::ofstream(script) << "0 A\n";
  options.input = script;
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_headless(options), kExitOk);
  testing::internal::GetCapturedStdout();
}

}  // namespace
