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
  };
  for (int round = 0; round < 50; ++round) {  // the usual 9-17 entries, ring wrapping
    // Pixels 3, 2, 1, 0, 0, 1, 2, 3 from the two planes, leftmost first.
    const uint8_t palette = uint8_t(round & 3);
    q.push_back_tile(0b10100101, 0b11000011, palette);
    for (uint8_t pixel : {3, 2, 1, 0, 0, 1, 2, 3}) model.push_back({pixel, palette});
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

}  // namespace
