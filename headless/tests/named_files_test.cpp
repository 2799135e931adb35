// Files named on the command line: the image, --input and --load-state may be pipes (the shell's
// `<(unzip -p game.zip)`), read once; an output that cannot be written (--trace, --audio,
// --screenshot, --save-state on a full disk) is reported and ends the run with status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fifo_helpers.h"
#include "runner.h"

namespace {

namespace fs = std::filesystem;

fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / ("varn_named_" + std::to_string(getpid()) + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// 16 KB of PRG-ROM and 8 KB of CHR-ROM, all zero: the program runs BRK over and over.
std::vector<uint8_t> zero_image() {
  std::vector<uint8_t> image(16 + 0x4000 + 0x2000, 0);
  const uint8_t header[] = {'N', 'E', 'S', 0x1A, 1, 1};
  std::copy(std::begin(header), std::end(header), image.begin());
  return image;
}

std::vector<uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct RunResult {
  int status;
  std::string out, err;
};

RunResult run(const Options& options) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run_headless(options);
  std::string out = testing::internal::GetCapturedStdout();
  return {status, std::move(out), testing::internal::GetCapturedStderr()};
}

std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(NamedFiles, pipes_named_on_the_command_line_are_read_once) {
  const fs::path dir = fresh_dir("pipes");
  const std::vector<uint8_t> image = zero_image();
  const std::string game = (dir / "Game.nes").string();
  std::ofstream(game, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  const std::string script = "0 A\n10 -\n";
  Options plain;
  plain.image = game;
  plain.frames = 20;
  plain.frame_hash = true;
  plain.save_state = (dir / "Game.vrnst").string();
  const RunResult reference = run(plain);
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::vector<uint8_t> state = file_bytes(plain.save_state);

  FedPipe image_pipe(image);
  FedPipe input_pipe(std::vector<uint8_t>(script.begin(), script.end()));
  FedPipe state_pipe(state);
  Options piped;
  piped.image = image_pipe.path();
  piped.input = input_pipe.path();
  piped.load_state = state_pipe.path();
  piped.frames = 1;
  piped.frame_hash = true;
  const RunResult got = run(piped);
  ASSERT_EQ(got.status, 0) << got.err;
  Options resumed = plain;
  resumed.load_state = plain.save_state;
  resumed.input = (dir / "script.txt").string();
  std::ofstream(resumed.input) << script;
  resumed.save_state.clear();
  resumed.frames = 1;
  const RunResult expected = run(resumed);
  ASSERT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(last_line(got.out), last_line(expected.out));
  EXPECT_EQ(got.err, "");
}

TEST(NamedFiles, an_output_that_cannot_be_written_ends_the_run_with_status_2) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
  const fs::path dir = fresh_dir("outputs");
  const std::vector<uint8_t> image = zero_image();
  const std::string game = (dir / "Game.nes").string();
  std::ofstream(game, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  // A save state is never written through a device (replacing the device node is what is
  // refused), so a FIFO in the scratch folder stands in for one there.
  const std::string fifo = (dir / "Game.vrnst").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* option;
    std::string Options::*field;
    std::string path;
    std::string message;
  } cases[] = {
      {"--trace", &Options::trace, "/dev/full", "/dev/full: No space left on device\n"},
      {"--audio", &Options::audio, "/dev/full", "/dev/full: No space left on device\n"},
      {"--screenshot", &Options::screenshot, "/dev/full", "/dev/full: No space left on device\n"},
      {"--save-state", &Options::save_state, fifo,
       "Couldn't create savestate file: Not a regular file (a FIFO or pipe)\n"},
  };
  for (const auto& c : cases) {
    Options options;
    options.image = game;
    options.frames = 2;
    options.*c.field = c.path;
    const RunResult got = run(options);
    EXPECT_EQ(got.status, 2) << c.option;
    EXPECT_EQ(got.err, c.message) << c.option;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
