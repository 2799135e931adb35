// Input recording: the lines it writes, and a run recorded on the desktop and replayed by
// varn-headless from the recording's save state ending on the same picture.
#include "input_recording.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes.h"
#include "input_map.h"
#include "open_emulator.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;
using K = InputEvent::Kind;

// Copies the whole file through its stream buffer, so spaces and line ends stay in the text that
// is compared.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A local time: year, month (1-12), day, hour, minute, second.
std::tm local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// start and stop return an error text or nothing, so ASSERT_FALSE here means that they succeeded.
TEST(InputRecording, writes_a_line_for_the_first_frame_and_for_every_change) {
  const std::string path = (fs::temp_directory_path() / "varn_recording_lines.input").string();
  InputRecording recording;
  ASSERT_FALSE(recording.start(path));
  recording.frame({0, 0, 0, 0});
  // Nothing changed since the first frame, so this writes no line but still counts. The next
  // change is therefore labelled 2, counting from 0.
  recording.frame({0, 0, 0, 0});
  recording.frame({pad::kA | pad::kRight, 0, 0, 0});
  recording.frame({pad::kA | pad::kRight, pad::kStart, 0, 0});
  // All eight bits set for player 4 gives all eight letters, and players 1 and 2 go back to a dash
  // in the same line.
  recording.frame({0, 0, 0, 0xFF});
  ASSERT_FALSE(recording.stop());
  EXPECT_EQ(read_text(path),
            "# FRAME P1 P2 P3 P4, from the state saved with this recording\n"
            "0 - - - -\n2 AR - - -\n3 AR S - -\n4 - - - ABsSUDLR\n");
  fs::remove(path);

  // The game's ending is dropped and each part of the time is padded to two digits, so 7 minutes
  // past and 9 seconds read 0709.
  EXPECT_EQ(InputRecording::base_path("dir/Game.nes", local_time(2024, 3, 5, 14, 7, 9)),
            "dir/Game-20240305-140709");
  EXPECT_TRUE(recording.start("/nonexistent-folder/x.input").has_value());
}

// A program that adds controller 1's buttons into a sum every frame and shows the sum as the
// backdrop colour: the last picture depends on every button pressed on the way.
std::vector<std::uint8_t> summing_image() {
  // Reading $2002 clears the blank flag, so the wait at $8002 lets one pass through per frame.
  // Eight ROLs push the previous frame's bits out of $00, which is why it is never cleared. The
  // branch and jump targets are fixed addresses: inserting a byte before $8013 means adjusting
  // them.
  const std::uint8_t program[] = {
      0x78, 0xD8,                                // SEI, CLD
      0x2C, 0x02, 0x20, 0x10, 0xFB,              // $8002: wait for vertical blank
      0xA9, 0x01, 0x8D, 0x16, 0x40,              // strobe the port
      0xA9, 0x00, 0x8D, 0x16, 0x40,              //
      0xA2, 0x08,                                // LDX #8
      0xAD, 0x16, 0x40, 0x4A, 0x26, 0x00,        // $8013: LDA $4016, LSR, ROL $00
      0xCA, 0xD0, 0xF7,                          // DEX, BNE $8013
      0xA5, 0x00, 0x18, 0x65, 0x01, 0x85, 0x01,  // sum += buttons
      0xA9, 0x3F, 0x8D, 0x06, 0x20,              // $3F00: the backdrop
      0xA9, 0x00, 0x8D, 0x06, 0x20,              //
      0xA5, 0x01, 0x8D, 0x07, 0x20,              // backdrop = sum
      0x4C, 0x02, 0x80,                          // JMP $8002
  };
  // A 16-byte header, 32 KiB of program and 8 KiB of pictures. The header's 2 and 1 count these in
  // units of 16 KiB and 8 KiB, so the sizes and the header must change together.
  std::vector<std::uint8_t> image(16 + 0x8000 + 0x2000, 0);
  const std::uint8_t header[8] = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0};
  std::copy(std::begin(header), std::end(header), image.begin());
  std::copy(std::begin(program), std::end(program), image.begin() + 16);
  // Offset 0x7FFD in the program is address $FFFD, the vector's high byte. The low byte at $FFFC
  // is already 0, which gives $8000.
  image[16 + 0x7FFD] = 0x80;  // reset vector $8000
  return image;
}

// 64-bit FNV-1a: the exclusive or comes before the multiplication, and the product wraps at 64
// bits. It must agree with the hash varn-headless prints, or the comparison below fails for every
// picture.
std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

TEST(InputRecording, a_recorded_run_replays_headless_to_the_same_picture) {
#ifndef VARN_HEADLESS_BINARY
  GTEST_SKIP() << "varn-headless is not built";
#else
  const fs::path dir = fs::temp_directory_path() / "varn_recording_replay";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string image = (dir / "Sum.nes").string();
  {
    const std::vector<std::uint8_t> bytes = summing_image();
    // The stream is a temporary that closes at the end of this statement, so the image is complete
    // on disk before open_emulator reads it.
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  FakeAudio audio;
  FakeWindow window;
  FakeControllers controllers;
  FakeGameFiles files;
  FakeClock clock;
  std::ostringstream out, err;
  testing::internal::CaptureStdout();
  auto first = open_emulator(image);
  ASSERT_TRUE(first.ok()) << first.error();
  Session session(make_empty_emulator(), [](const std::string& p) { return open_emulator(p); },
                  {audio, window, controllers, files, clock, out, err});
  session.start_game(image, std::move(first).value());
  testing::internal::GetCapturedStdout();
  // One run_frames call is counted as one frame, and the replay length below relies on that. A
  // failed assertion leaves only this lambda, not the test.
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) ASSERT_FALSE(session.run_frames());
  };
  const auto key = [&](K kind, std::int32_t code) { session.handle_input({kind, code}); };

  // Some play before the recording, so its state matters.
  key(K::KeyDown, keycode::kS);
  frames(7);
  key(K::KeyUp, keycode::kS);
  frames(3);
  session.start_recording(local_time(2024, 6, 4, 3, 2, 1));
  ASSERT_TRUE(session.recording()) << err.str();
  const struct {
    K kind;
    std::int32_t code;
    int then_frames;
  } play[] = {{K::KeyDown, keycode::kRight, 5}, {K::KeyDown, keycode::kA, 9},
              {K::KeyUp, keycode::kRight, 4},   {K::KeyUp, keycode::kA, 1},
              {K::KeyDown, keycode::kW, 12},    {K::KeyUp, keycode::kW, 6}};
  // Adds up to 5 + 9 + 4 + 1 + 12 + 6 = 37 frames, the length both headless runs are given.
  int recorded_frames = 0;
  for (const auto& step : play) {
    key(step.kind, step.code);
    frames(step.then_frames);
    recorded_frames += step.then_frames;
  }
  // Must come before the replay, which reads the finished input file from disk.
  session.stop_recording();
  EXPECT_FALSE(session.recording());
  char want[32];
  // Padding to 16 digits matters because the hashes are compared as text; a leading zero would
  // otherwise be lost.
  std::snprintf(want, sizeof want, "%016" PRIx64, fnv1a64(session.game().console->frame_rgba()));

  const std::string base = (dir / "Sum-20240604-030201").string();
  ASSERT_TRUE(fs::exists(base + ".vrnst"));
  ASSERT_TRUE(fs::exists(base + ".input"));
  // The quotes keep a path with spaces in one piece. Error output is merged in and only the last
  // line kept, so the hash has to be the last thing printed.
  const std::string command = std::string(VARN_HEADLESS_BINARY) + " --load-state '" + base +
                              ".vrnst' --input '" + base + ".input' --frames " +
                              std::to_string(recorded_frames) + " --frame-hash '" + image +
                              "' 2>&1 | tail -n1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  EXPECT_EQ(std::string(line), std::string(want) + "\n") << read_text(base + ".input");

  // The replay differs from a run without the recorded buttons, so the hash says something.
  const std::string idle = std::string(VARN_HEADLESS_BINARY) + " --load-state '" + base +
                           ".vrnst' --frames " + std::to_string(recorded_frames) +
                           " --frame-hash '" + image + "' 2>&1 | tail -n1";
  // Same state, same image and same number of frames, only without the input file, so a different
  // hash can come only from the buttons.
  pipe = popen(idle.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  EXPECT_NE(std::string(line), std::string(want) + "\n");
  fs::remove_all(dir);
#endif
}

}  // namespace
