#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "ppu/render/bg_queue.h"

namespace {

// The ring against a plain double-ended queue through wraps, tile pushes, growth past the first
// storage (while the ring is wrapped) and drops from an empty queue.
TEST(BgQueue, keeps_first_in_first_out_order_through_wraps_and_growth) {
  BgQueue q;
  std::deque<BgPixel> model;
  unsigned n = 0;
  auto next = [&n] {
    ++n;
    return BgPixel{uint8_t(n & 0xFF), uint8_t(n >> 8)};
  };
  auto check = [&](const char* where) {
    ASSERT_EQ(q.size(), model.size()) << where;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(q[i], model[i]) << where << " at " << i;
    EXPECT_EQ(q.at_or_transparent(model.size()), (BgPixel{0, 0})) << where;
    // Four entries at a time, also where they straddle the end of the storage.
    for (size_t i = 0; i + 3 < model.size(); ++i) {
      uint64_t words = 0;
      for (unsigned k = 0; k < 4; ++k)
        words |= uint64_t(model[i + k].first | model[i + k].second << 8) << (16 * k);
      ASSERT_EQ(q.packed_four(i), words) << where << " at " << i;
    }
  };
  for (int i = 0; i < 9; ++i) {
    q.push_back({uint8_t(i & 3), 1});
    model.push_back({uint8_t(i & 3), 1});
  }
  for (int round = 0; round < 50; ++round) {  // the usual 9-17 entries, ring wrapping
    // Pixels 3, 2, 1, 0, 0, 1, 2, 3 from the two planes, leftmost first.
    const uint8_t palette = uint8_t(round & 3);
    q.push_back_tile(0b10100101, 0b11000011, palette);
    for (uint8_t pixel : {3, 2, 1, 0, 0, 1, 2, 3}) model.push_back({pixel, palette});
    check("tile pushed");
    for (int i = 0; i < 8; ++i) {
      q.drop_oldest();
      model.pop_front();
    }
  }
  check("steady");
  for (int i = 0; i < 150; ++i) {  // grows twice from a wrapped position
    const BgPixel p = next();
    q.push_back(p);
    model.push_back(p);
  }
  check("grown");
  while (!model.empty()) {
    q.drop_oldest();
    model.pop_front();
  }
  q.drop_oldest();
  check("drained");
  EXPECT_TRUE(q.empty());
}

// The nine entries a run of tiles leaves, given as the older tile's last word and the newer
// tile's eight words four to a word, read back one by one and four at a time.
TEST(BgQueue, nine_entries_from_words_read_back_in_order) {
  BgQueue q;
  for (int i = 0; i < 30; ++i) q.push_back({1, 2});  // a queue somewhere round its ring
  for (int i = 0; i < 25; ++i) q.drop_oldest();
  q.assign_nine(0x0302, 0x0001'0102'0203'0300, 0x0300'0201'0102'0003);
  const BgPixel expected[9] = {{2, 3}, {0, 3}, {3, 2}, {2, 1}, {1, 0},
                               {3, 0}, {2, 1}, {1, 2}, {0, 3}};
  ASSERT_EQ(q.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(q[i], expected[i]) << i;
  EXPECT_TRUE(q.clean());
  EXPECT_EQ(q.packed_four(1), 0x0001'0102'0203'0300u);
  EXPECT_EQ(q.packed_four(5), 0x0300'0201'0102'0003u);
}

}  // namespace
