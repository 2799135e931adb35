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

// init (Y = 0) starts a VRC6 pulse, an MMC5 pulse and the IRQ timer; the second init (Y = $80)
// counts in $40 forever. play ($8040) bends both pulses; the IRQ handler ($8060) counts in $30.
Bytes busy_tune(uint8_t chips, uint8_t nsf2_flags) {
  TestNsf t;
  t.version = 2;
  t.chips = chips;
  t.nsf2_flags = nsf2_flags;
  t.init = 0x8000;
  t.play = 0x8040;
  t.program.assign(0x100, 0xEA);
  const Bytes init = {
      0xC0, 0x80, 0xF0, 0x30,                          // CPY #$80, BEQ loop
      0xA9, 0xBF, 0x8D, 0x00, 0x90,                    // VRC6 pulse 1: duty 50 %, volume 15
      0xA9, 0x40, 0x8D, 0x01, 0x90,                    //   period low
      0xA9, 0x81, 0x8D, 0x02, 0x90,                    //   on, period high 1
      0xA9, 0x01, 0x8D, 0x15, 0x50,                    // MMC5 pulse 1 on
      0xA9, 0xBF, 0x8D, 0x00, 0x50,                    //   duty 50 %, constant volume 15
      0xA9, 0x80, 0x8D, 0x02, 0x50,                    //   period low
      0xA9, 0x08, 0x8D, 0x03, 0x50,                    //   length, period high 0
      0xA9, 0x60, 0x8D, 0xFE, 0xFF,                    // IRQ vector RAM: $8060
      0xA9, 0x80, 0x8D, 0xFF, 0xFF, 0x4C, 0x70, 0x80,  // JMP timer set-up
      0xE6, 0x40, 0x4C, 0x34, 0x80,                    // loop ($8034): INC $40, JMP loop
  };
  const Bytes timer = {
      0xA9, 0x33, 0x8D, 0x1B, 0x40,                                // reload $0733
      0xA9, 0x07, 0x8D, 0x1C, 0x40, 0xA9, 0x01, 0x8D, 0x1D, 0x40,  // run
      0x58, 0x60,                                                  // CLI, RTS
  };
  const Bytes play = {
      0xE6, 0x10, 0xA5, 0x10,  // INC $10, LDA $10
      0x8D, 0x01, 0x90,        // VRC6 period low
      0x8D, 0x02, 0x50,        // MMC5 period low
      0x60,
  };
  const Bytes irq = {0xE6, 0x30, 0x2C, 0x1D, 0x40, 0x40};  // INC $30, BIT $401D, RTI
  std::copy(init.begin(), init.end(), t.program.begin());
  std::copy(play.begin(), play.end(), t.program.begin() + 0x40);
  std::copy(irq.begin(), irq.end(), t.program.begin() + 0x60);
  std::copy(timer.begin(), timer.end(), t.program.begin() + 0x70);
  return make_nsf(t);
}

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
    const Bytes file = busy_tune(c.chips, 0x30);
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
