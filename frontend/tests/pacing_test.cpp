#include "pacing.h"

#include <gtest/gtest.h>

namespace {

TEST(Pacing, frame_duration_is_the_single_precision_reciprocal) {
  EXPECT_EQ(frame_duration_for(60.0988f), std::chrono::nanoseconds{16'639'268});
  EXPECT_EQ(frame_duration_for(50.007f), std::chrono::nanoseconds{19'997'200});
}

}  // namespace
