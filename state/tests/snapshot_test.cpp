// In-memory snapshots: the same bytes as a save-state file, read back through the memory decoder
// with the same results as through a byte source, and a restore that runs on exactly as the
// console it was taken from.
#include "persist/snapshot.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console_state_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The decoder's error, or the state of a console of `image` that took the decoded machine,
// encoded again.
std::string adopted(Result<std::unique_ptr<Cpu>> loaded, const Bytes& image) {
  if (!loaded) return loaded.error();
  auto running = make_console(image);
  running->load_state(std::move(*loaded.value()));
  const Bytes again = state_bytes(*running);
  return std::string(again.begin(), again.end());
}

std::string stream_result(const Bytes& bytes, const Bytes& image) {
  MemorySource source(bytes);
  return adopted(read_state(source), image);
}

std::string memory_result(const Bytes& bytes, const Bytes& image) {
  return adopted(read_state(std::span<const uint8_t>(bytes)), image);
}

TEST(Snapshot, bytes_are_those_of_a_save_state_file) {
  // NROM, MMC1, MMC3 and MMC5 with CHR-ROM and CHR-RAM: byte arrays of every size and boards
  // with nested records.
  for (uint16_t mapper : {0, 1, 4, 5}) {
    for (uint8_t chr_banks : {4, 0}) {
      auto cpu = make_console(busy_image(mapper, chr_banks));
      ASSERT_TRUE(cpu);
      run_frames(*cpu, 3);
      Bytes snapshot{1, 2, 3};  // replaced, not appended to
      ASSERT_FALSE(encode_snapshot(*cpu, snapshot).has_value());
      EXPECT_EQ(snapshot, state_bytes(*cpu)) << "mapper " << mapper << ", CHR " << int(chr_banks);
    }
  }
}

TEST(Snapshot, memory_decoding_agrees_with_stream_decoding_on_damaged_bytes) {
  const Bytes image = busy_image(4, 8);
  auto cpu = make_console(image);
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 2);
  const Bytes good = state_bytes(*cpu);
  EXPECT_EQ(memory_result(good, image), std::string(good.begin(), good.end()));
  for (size_t n = 0; n < good.size(); n += 7) {
    const Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    ASSERT_EQ(memory_result(cut, image), "io error: failed to fill whole buffer") << "length " << n;
  }
  std::mt19937 rng(99);
  std::uniform_int_distribution<size_t> where(4, good.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = good;
    for (int i = 0; i < 1 + round % 3; ++i) bytes[where(rng)] = uint8_t(byte(rng));
    const std::string expected = stream_result(bytes, image);
    refused += expected.size() < 200;  // an error text, not a state
    ASSERT_EQ(memory_result(bytes, image), expected) << "round " << round;
  }
  EXPECT_GT(refused, 0);
}

// Frames with the samples taken after each, as a front end does (a state holds at most a
// frame's worth).
void play_frames(Cpu& cpu, int frames) {
  for (int i = 0; i < frames; ++i) {
    ASSERT_FALSE(cpu.run_until_frame().has_value());
    cpu.take_samples();
  }
}

TEST(Snapshot, a_restored_console_runs_on_exactly_as_the_one_it_was_taken_from) {
  for (uint16_t mapper : {1, 4}) {
    auto cpu = make_console(busy_image(mapper, 4));
    ASSERT_TRUE(cpu);
    play_frames(*cpu, 10);
    Snapshot snapshot;
    ASSERT_FALSE(snapshot.take(*cpu).has_value());
    play_frames(*cpu, 20);
    const Bytes uninterrupted = state_bytes(*cpu);
    const Bytes picture(cpu->frame_bytes().begin(), cpu->frame_bytes().end());
    for (int again = 0; again < 2; ++again) {
      ASSERT_FALSE(snapshot.restore(*cpu).has_value());
      play_frames(*cpu, 20);
      EXPECT_EQ(state_bytes(*cpu), uninterrupted) << "mapper " << mapper << ", restore " << again;
      EXPECT_TRUE(std::equal(picture.begin(), picture.end(), cpu->frame_bytes().begin()));
    }
  }
}

TEST(Snapshot, a_damaged_snapshot_leaves_the_console_as_it_was) {
  auto cpu = make_console(busy_image(4, 4));
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 5);
  Bytes bytes = state_bytes(*cpu);
  bytes.resize(bytes.size() / 2);
  run_frames(*cpu, 3);
  const Bytes before = state_bytes(*cpu);
  EXPECT_EQ(restore_snapshot(*cpu, bytes), "io error: failed to fill whole buffer");
  EXPECT_EQ(state_bytes(*cpu), before);
}

}  // namespace
