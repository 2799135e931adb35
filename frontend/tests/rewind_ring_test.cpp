/*
 * Checks the rewind history against its two limits, the number of snapshots and their total bytes,
 * by recording a fake console whose frame counter tells which moment a restore brought back.
 * Stepping back takes the newest snapshot out of the ring, so repeated steps walk towards older
 * frames until it is empty.
 */
#include "rewind_ring.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

TEST(RewindRing, keeps_the_newest_snapshots_and_hands_them_back_newest_first) {
  RewindRing ring(3, std::size_t{1} << 20);
  FakeEmulator game;
  for (int frame = 1; frame <= 5; ++frame) {
    game.frames_run = frame;
    ring.record(game);
  }
  EXPECT_EQ(ring.size(), 3u) << "the two oldest were written over";

  for (int expected : {5, 4, 3}) {
    ASSERT_TRUE(ring.step_back(game));
    EXPECT_EQ(game.frames_run, expected);
  }
  EXPECT_FALSE(ring.step_back(game));
  EXPECT_EQ(game.frames_run, 3) << "an empty ring leaves the console alone";

  // Recording after stepping back goes on from the restored moment.
  game.frames_run = 10;
  ring.record(game);
  ASSERT_TRUE(ring.step_back(game));
  EXPECT_EQ(game.frames_run, 10);
}

TEST(RewindRing, memory_stays_within_its_budget_by_dropping_the_oldest) {
  constexpr std::size_t kSnapshot = 1000;
  // The byte budget binds long before the 100 slots do: ten snapshots of 1000 bytes fill it, so
  // frame 11 pushes out frame 1.
  RewindRing ring(100, 10 * kSnapshot);
  FakeEmulator game;
  game.snapshot_bytes = kSnapshot;
  for (int frame = 1; frame <= 250; ++frame) {
    game.frames_run = frame;
    ring.record(game);
    ASSERT_LE(ring.bytes_held(), 10 * kSnapshot) << "after frame " << frame;
  }
  EXPECT_EQ(ring.size(), 10u);
  ASSERT_TRUE(ring.step_back(game));
  EXPECT_EQ(game.frames_run, 250);

  // A single snapshot over the budget is still kept: rewinding a little beats not at all.
  RewindRing tiny(100, kSnapshot / 2);
  tiny.record(game);
  tiny.record(game);
  EXPECT_EQ(tiny.size(), 1u);
}

}  // namespace
