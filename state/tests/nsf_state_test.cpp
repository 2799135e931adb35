// Save states of NSF music files: a state saved while a tune plays its expansion chips, its IRQ
// timer and its NMI-driven play call loads into another console of the same file and goes on
// exactly like the one that kept running.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bus/console.h"
#include "console_state_helpers.h"
#include "persist/state_file.h"
#include "state/byte_io.h"
#include "test_nsf.h"

namespace {

using Bytes = std::vector<uint8_t>;

Result<std::unique_ptr<Cpu>> decode(const Bytes& bytes) {
  MemorySource source(bytes);
  return read_state(source);
}

TEST(NsfState, a_loaded_tune_plays_on_exactly_like_the_uninterrupted_one) {
  struct Case {
    const char* board;
    uint8_t chips;
  };
  const Case cases[] = {{"NsfChipPlayer", 0x09}, {"NsfPlayer", 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    const Bytes file = busy_nsf(c.chips, 0x30);
    auto running = make_console(file);
    auto resumed = make_console(file);
    ASSERT_TRUE(running && resumed);
    ASSERT_EQ(running->bus.cart->mapper->type_name(), c.board);
    run_frames(*running, 10);
    running->take_samples();
    run_frames(*running, 10);
    EXPECT_GT(running->peek(0x10), 10) << "play calls";
    EXPECT_GT(running->peek(0x30), 0) << "timer IRQs";
    EXPECT_GT(running->peek(0x40), 0) << "the second init's loop";
    const std::vector<float> samples = running->take_samples();
    const auto [low, high] = std::ranges::minmax(samples);
    // Only the chips sound; the console's own channels are off.
    EXPECT_EQ(high - low > 0.05f, c.chips != 0) << high - low;
    auto loaded = decode(state_bytes(*running));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()->bus.cart->mapper->type_name(), c.board);
    run_frames(*resumed, 7);
    resumed->load_state(std::move(*loaded.value()));
    for (int frame = 0; frame < 12; ++frame) {
      ASSERT_FALSE(running->run_until_frame().has_value());
      ASSERT_FALSE(resumed->run_until_frame().has_value());
      ASSERT_EQ(running->take_samples(), resumed->take_samples()) << "frame " << frame;
    }
    EXPECT_EQ(state_bytes(*running), state_bytes(*resumed));
    EXPECT_EQ(resumed->nsf_info()->title, "Title");
  }
}

}  // namespace
