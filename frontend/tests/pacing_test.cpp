#include "pacing.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "silent_audio.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(Pacing, frame_duration_is_the_single_precision_reciprocal) {
  EXPECT_EQ(frame_duration_for(60.0988f), nanoseconds{16'639'268});
  EXPECT_EQ(frame_duration_for(50.007f), nanoseconds{19'997'200});
}

// Iterations that work 3 ms and whose sleep overshoots by a varying 0 to 0.9 ms, the way a
// desktop scheduler wakes a thread: over 20 s the loop must still run 20 s of frames.
TEST(Pacing, deadline_holds_the_frame_rate_over_twenty_seconds_of_oversleeping) {
  FakeClock clock;
  FramePacer pacer;
  const nanoseconds frame = frame_duration_for(60.0988f);
  const TimePoint start = clock.now();
  int iterations = 0;
  while (clock.now() - start < std::chrono::seconds{20}) {
    ++iterations;
    clock.advance(milliseconds{3});
    const TimePoint due = pacer.next_due(clock.now(), frame);
    if (due > clock.now()) clock.at = due;
    clock.advance(microseconds{100 * (iterations % 10)});
  }
  // 20 s at 60.0988 frames per second is 1201.976 frames; within 0.1 % is 1201 or 1202 or 1203.
  EXPECT_NEAR(iterations, 1202, 1);
}

TEST(Pacing, deadline_starts_over_after_a_stall_instead_of_racing) {
  FakeClock clock;
  FramePacer pacer;
  const nanoseconds frame{16'639'268};
  pacer.next_due(clock.now(), frame);

  // Within a frame behind: no wait, the lost time is made up.
  const TimePoint due = pacer.next_due(clock.now() + frame + milliseconds{10}, frame);
  EXPECT_EQ(due, clock.now() + 2 * frame);

  // A one-second stall (a pause, a slow file): the next frame is due at once, and the one after
  // a frame later, not a burst of sixty frames.
  clock.advance(std::chrono::seconds{1});
  EXPECT_EQ(pacer.next_due(clock.now(), frame), clock.now());
  EXPECT_EQ(pacer.next_due(clock.now(), frame), clock.now() + frame);
}

TEST(Pacing, idle_wait_ends_when_the_next_message_goes) {
  const TimePoint now{std::chrono::seconds{50}};
  EXPECT_EQ(idle_wait(now, std::nullopt), milliseconds{1000});
  EXPECT_EQ(idle_wait(now, now + microseconds{2'500}), milliseconds{3});
  EXPECT_EQ(idle_wait(now, now - milliseconds{5}), milliseconds{1}) << "never a busy poll";
  EXPECT_EQ(idle_wait(now, now + std::chrono::seconds{3}), milliseconds{1000});
}

TEST(Pacing, silent_output_drains_its_queue_at_the_real_rate_while_it_plays) {
  FakeClock clock;
  SilentAudio audio(clock);
  EXPECT_FALSE(audio.playing());
  const std::vector<float> second(44100, 0.0f);
  ASSERT_EQ(audio.queue(second), std::nullopt);
  clock.advance(milliseconds{500});
  EXPECT_EQ(audio.queued_bytes(), 176'400u) << "a paused output plays nothing";

  audio.set_paused(false);
  clock.advance(milliseconds{250});
  EXPECT_EQ(audio.queued_bytes(), 132'300u);
  clock.advance(std::chrono::seconds{2});
  EXPECT_EQ(audio.queued_bytes(), 0u);
  audio.queue(second);
  audio.clear();
  EXPECT_EQ(audio.queued_bytes(), 0u);
}

}  // namespace
