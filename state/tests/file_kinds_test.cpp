// What the file readers do with files that are not regular files: a FIFO or a device beside the
// game is refused at once (opening a FIFO nobody writes to would wait for ever), and a pipe the
// user named on purpose is read once, whole, within its limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console_state_helpers.h"
#include "fifo_helpers.h"
#include "persist/battery_file.h"
#include "persist/whole_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

std::string fresh_dir(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / ("varn_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string make_fifo(const std::string& path) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

constexpr char kFifo[] = "Not a regular file (a FIFO or pipe)";
constexpr char kDevice[] = "Not a regular file (a character device)";

TEST(FileKinds, a_fifo_or_device_beside_the_game_is_refused_without_waiting) {
  const std::string dir = fresh_dir("fifo_refused");
  const std::string fifo = make_fifo(dir + "/Game.srm");
  FifoGuard guard(fifo);
  auto cpu = make_console(busy_image(1, 4, 0x02));
  ASSERT_TRUE(cpu);
  const Bytes before = state_bytes(*cpu);
  const struct {
    const char* what;
    std::function<std::string()> read;
    std::string message;
  } cases[] = {
      {"battery file", [&] { return BatteryFile(fifo).read().error(); },
       std::string("Couldn't load battery file: ") + kFifo},
      {"state file", [&] { return load_state_file(*cpu, fifo).value_or(""); },
       std::string("Couldn't load state: ") + kFifo},
      {"small file", [&] { return read_whole_file(fifo, 100).error_text(); }, kFifo},
      {"state from a device", [&] { return load_state_file(*cpu, "/dev/zero").value_or(""); },
       std::string("Couldn't load state: ") + kDevice},
      {"battery file on a device", [&] { return BatteryFile("/dev/zero").read().error(); },
       std::string("Couldn't load battery file: ") + kDevice},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_LT(seconds_taken([&] { message = c.read(); }), 1.0) << c.what << " waited";
    EXPECT_EQ(message, c.message) << c.what;
  }
  EXPECT_EQ(state_bytes(*cpu), before);
  // A battery file that is there but refused is never written over.
  BatteryFile battery(fifo);
  ASSERT_FALSE(battery.read().ok());
  EXPECT_TRUE(battery.write(cpu->battery_ram()).has_value());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(FileKinds, a_pipe_named_on_purpose_is_read_once_and_whole) {
  const std::string dir = fresh_dir("pipe_accepted");
  auto cpu = make_console(busy_image(4, 8));
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 3);
  const Bytes saved = state_bytes(*cpu);
  run_frames(*cpu, 2);
  {
    // A FIFO whose writer waits for a reader, and one of the shell's pipes.
    const std::string fifo = make_fifo(dir + "/state.fifo");
    FifoFeeder feeder(fifo, saved);
    ASSERT_EQ(load_state_file(*cpu, fifo, Pipes::Accept), std::nullopt);
    EXPECT_EQ(state_bytes(*cpu), saved);
  }
  run_frames(*cpu, 2);
  {
    FedPipe pipe(saved);
    ASSERT_EQ(load_state_file(*cpu, pipe.path(), Pipes::Accept), std::nullopt);
    EXPECT_EQ(state_bytes(*cpu), saved);
  }
  // More than the limit: refused once the limit is passed.
  Bytes text(100000, 'x');
  {
    FedPipe pipe(text);
    WholeFile whole = read_whole_file(pipe.path(), text.size(), Pipes::Accept);
    ASSERT_TRUE(whole.ok()) << whole.error_text();
    EXPECT_EQ(whole.bytes, text);
  }
  {
    FedPipe pipe(text);
    EXPECT_EQ(read_whole_file(pipe.path(), text.size() - 1, Pipes::Accept).error, EFBIG);
  }
  // A FIFO nobody writes to is not waited on for ever even when pipes are welcome: a writer
  // gets a moment (a second) to come.
  const std::string idle = make_fifo(dir + "/idle.fifo");
  FifoGuard guard(idle);
  std::string message;
  EXPECT_LT(
      seconds_taken([&] { message = read_whole_file(idle, 100, Pipes::Accept).error_text(); }),
      1.8);
  EXPECT_EQ(message, "Nothing to read: no program is writing to this FIFO or pipe");
}

}  // namespace
