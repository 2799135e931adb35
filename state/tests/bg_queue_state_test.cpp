// The background queue is a ring in memory but saves as the plain sequence of (pixel, palette)
// pairs, oldest first, that a list of pairs would give.
#include <gtest/gtest.h>

#include <vector>

#include "ppu/render/renderer.h"
#include "state_test_util.h"

namespace {

// A queue whose oldest entry sits far into the ring, so the ring has wrapped.
BgQueue wrapped_queue(std::vector<BgPixel>& expected) {
  BgQueue q;
  for (unsigned i = 0; i < 100; ++i) {
    q.push_back({uint8_t(i & 3), uint8_t(i >> 2 & 3)});
    expected.push_back({uint8_t(i & 3), uint8_t(i >> 2 & 3)});
    if (i % 3 != 0) {
      q.drop_oldest();
      expected.erase(expected.begin());
    }
  }
  return q;
}

TEST(BgQueueState, saves_the_bytes_of_a_list_of_pairs_and_reads_them_back) {
  std::vector<BgPixel> expected;
  const BgQueue q = wrapped_queue(expected);
  ASSERT_EQ(q.size(), expected.size());

  const Bytes bytes = encode_value(q);
  EXPECT_EQ(bytes, encode_value(expected));
  EXPECT_EQ(decode_value<BgQueue>(bytes), q);
  EXPECT_EQ(decode_value<std::vector<BgPixel>>(bytes), expected);
}

TEST(BgQueueState, a_restored_queue_longer_than_the_ring_keeps_every_entry_in_order) {
  std::vector<BgPixel> long_list;
  for (unsigned i = 0; i < 300; ++i) long_list.push_back({uint8_t(i % 4), uint8_t(i / 4 % 4)});
  const BgQueue q = decode_value<BgQueue>(encode_value(long_list));
  ASSERT_EQ(q.size(), long_list.size());
  for (size_t i = 0; i < long_list.size(); ++i) EXPECT_EQ(q[i], long_list[i]) << i;
}

TEST(BgQueueState, renderer_round_trip_keeps_the_queue) {
  Renderer r;
  std::vector<BgPixel> expected;
  r.bg_fifo = wrapped_queue(expected);
  r.spr_scanline[17] = SpritePixel{2, 5, SpritePriority::Behind, true};
  EXPECT_EQ(decode_value<Renderer>(encode_value(r)), r);
}

}  // namespace
