/*
 * Drives the delta sample channel without a bus: the tests write registers or set fields, answer
 * fetches from a lambda where a sample is read, and compare addresses, levels and interrupt state.
 * A sample byte goes from the reader's address into the one-byte buffer and from there into the
 * shift register, whose bits move the level. Fetching and output are tested apart, so a test that
 * wants several fetches empties the buffer by hand.
 */
#include <gtest/gtest.h>

#include "apu/apu.h"
#include "apu/dmc.h"

namespace {
// What the bus does in its DMA step when a fetch is needed; `memory` answers the read.
template <class Memory>
bool fetch_if_needed(Dmc& dmc, Memory memory) {
  if (!dmc.fetch_needed()) return false;
  uint16_t addr = dmc.take_fetch_address();
  dmc.store_fetched(memory(addr));
  return true;
}
}  // namespace

// A direct load sets the level to the written seven bits, however far it jumps.
TEST(Dmc, direct_load_sets_the_written_level) {
  struct Case {
    uint8_t level, value, expected;
  };
  // 0x85 has bit 7 set, which is dropped, so 5 remains.
  for (Case c : {Case{0, 0x7F, 127}, Case{0, 40, 40}, Case{0, 51, 51}, Case{100, 0, 0},
                 Case{61, 10, 10}, Case{0, 0x85, 5}}) {
    Dmc dmc;
    dmc.level = c.level;
    dmc.write_register(0x4011, c.value);
    EXPECT_EQ(dmc.level, c.expected) << "level " << int(c.level) << " value " << int(c.value);
  }
}

TEST(Dmc, level_stays_within_seven_bits) {
  struct Case {
    uint8_t level;
    uint8_t bit;
    uint8_t expected;
  };
  // A step is 2 and is skipped whole when it would leave 0 to 127: 126 stays at 126 and is not
  // clamped to 127, and 1 stays at 1.
  for (Case c : {Case{125, 1, 127}, Case{126, 1, 126}, Case{127, 1, 127}, Case{2, 0, 0},
                 Case{1, 0, 1}, Case{0, 0, 0}, Case{64, 1, 66}, Case{64, 0, 62}}) {
    Dmc dmc;
    dmc.silence = false;
    // In the middle of a byte, so the one clock shifts out the given bit and does not start a new
    // byte.
    dmc.bits_remaining = 5;
    dmc.shift_reg = c.bit;
    dmc.level = c.level;
    dmc.clock_output();  // period 0: the first call clocks
    EXPECT_EQ(dmc.level, c.expected) << "level " << int(c.level) << " bit " << int(c.bit);
    EXPECT_EQ(dmc.shift_reg, 0);
  }
}

// Rate 15 on NTSC timing: one output clock per 54 CPU cycles; a byte drives 8 level steps, its
// bits lowest first, 432 cycles in all, and the next output cycle starts right after the eighth.
// A byte of as many ones as zeros leaves the level where it began.
TEST(Dmc, sample_byte_plays_eight_steps_at_the_rate) {
  struct Case {
    uint8_t byte, start;
    std::vector<int> levels;
  };
  const Case cases[] = {
      {0xFF, 0, {2, 4, 6, 8, 10, 12, 14, 16}},
      {0x0F, 64, {66, 68, 70, 72, 70, 68, 66, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    Dmc dmc;
    dmc.write_register(0x4010, 0x0F);
    dmc.level = c.start;
    dmc.buffer = c.byte;
    std::vector<int> change_cycles, levels;
    int prev = dmc.level;
    // Twelve output clocks leave room for the wait before the byte starts and for the silence
    // after it. Each step moves the level by 2 and neither case meets a limit, so every step shows
    // as a change.
    for (int cycle = 0; cycle < 54 * 12; ++cycle) {
      dmc.clock_output();
      if (dmc.level != prev) {
        change_cycles.push_back(cycle);
        levels.push_back(dmc.level);
        prev = dmc.level;
      }
    }
    EXPECT_EQ(levels, c.levels);
    ASSERT_EQ(change_cycles.size(), 8u);
    for (size_t i = 1; i < change_cycles.size(); ++i)
      EXPECT_EQ(change_cycles[i] - change_cycles[i - 1], 54);
    // First to last change spans seven gaps, 378 cycles; the eighth step's own 54 make 432.
    EXPECT_EQ(change_cycles.back() - change_cycles.front() + 54, 432);
    EXPECT_TRUE(dmc.silence) << "no further byte";
  }
}

TEST(Dmc, rate_table_follows_timing) {
  for (auto [timing, rate0] :
       {std::pair{CartTiming::NTSC, 428}, {CartTiming::PAL, 398}, {CartTiming::Dendy, 428}}) {
    Apu apu(nullptr, timing);
    apu.write_register(0x4010, 0x00);
    // The timer clocks every period + 1 calls, so a rate of 428 is held as 427.
    EXPECT_EQ(apu.dmc.timer.period + 1, rate0) << "CPU cycles per output step";
  }
}

TEST(Dmc, single_byte_sample_raises_irq_after_its_fetch) {
  Apu apu(nullptr, CartTiming::NTSC);
  apu.write_register(0x4010, 0x80);  // IRQ on, no loop
  // The address is 0xC000 + 64 * $4012, here 0xC040, and the length is 16 * $4013 + 1, so a 0
  // there means one byte.
  apu.write_register(0x4012, 0x01);
  apu.write_register(0x4013, 0x00);
  apu.write_register(0x4015, 0x10);
  EXPECT_EQ(apu.dmc.length, 1);
  EXPECT_EQ(apu.dmc.reader.addr, 0xC040);
  EXPECT_EQ(apu.read_status() & 0x10, 0x10);
  EXPECT_FALSE(apu.irq_level());

  uint16_t fetched_from = 0;
  ASSERT_TRUE(fetch_if_needed(apu.dmc, [&](uint16_t a) {
    fetched_from = a;
    return uint8_t(0x55);
  }));
  EXPECT_EQ(fetched_from, 0xC040);
  EXPECT_EQ(apu.dmc.buffer, std::optional<uint8_t>(0x55));
  EXPECT_EQ(apu.dmc.bits_remaining, 8);
  EXPECT_TRUE(apu.dmc.irq_flag.is_present());
  EXPECT_TRUE(apu.irq_level());
  EXPECT_FALSE(apu.dmc.fetch_needed());

  EXPECT_EQ(apu.read_status(), 0x80) << "reader done, DMC interrupt showing";
  EXPECT_TRUE(apu.dmc.irq_flag.is_present()) << "a status read leaves the DMC flag";
  apu.write_register(0x4010, 0x00);
  EXPECT_FALSE(apu.dmc.irq_flag.is_present()) << "$4010 with bit 7 clear removes it";

  apu.dmc.irq_flag.set();
  apu.write_register(0x4015, 0x00);
  EXPECT_FALSE(apu.dmc.irq_flag.is_present()) << "any $4015 write removes it";
}

TEST(Dmc, looping_restarts_without_irq) {
  Dmc dmc;
  dmc.write_register(0x4010, 0xC0);  // IRQ on, loop
  dmc.write_register(0x4012, 0x02);
  dmc.write_register(0x4013, 0x01);  // 17 bytes
  dmc.set_enabled(true);
  std::vector<uint16_t> addrs;
  for (int i = 0; i < 18; ++i) {
    // A full buffer holds back the next fetch, so it is emptied before each of the 18: 17 bytes
    // from 0xC080 to 0xC090, then one after the restart.
    dmc.buffer.reset();
    fetch_if_needed(dmc, [&](uint16_t a) {
      addrs.push_back(a);
      return uint8_t(0);
    });
  }
  ASSERT_EQ(addrs.size(), 18u);
  EXPECT_EQ(addrs[16], 0xC090);
  EXPECT_EQ(addrs[17], 0xC080) << "restarts at the sample address";
  EXPECT_FALSE(dmc.irq_flag.is_present());
}

TEST(Dmc, reader_wraps_to_cartridge_space) {
  Dmc dmc;
  // Set directly, since $4012 gives only starts in steps of 64, the highest 0xFFC0. Sixteen reads
  // reach 0xFFFF and the other sixteen go on from 0x8000.
  dmc.reader = {0xFFF0, 32};
  std::vector<uint16_t> addrs;
  while (dmc.fetch_needed()) {
    fetch_if_needed(dmc, [&](uint16_t a) {
      addrs.push_back(a);
      return uint8_t(0);
    });
    dmc.buffer.reset();
  }
  ASSERT_EQ(addrs.size(), 32u);
  EXPECT_EQ(addrs[15], 0xFFFF);
  EXPECT_EQ(addrs[16], 0x8000);
  EXPECT_EQ(addrs[31], 0x800F);
}

TEST(Dmc, enable_only_restarts_a_finished_reader) {
  Dmc dmc;
  dmc.write_register(0x4012, 0x10);
  dmc.write_register(0x4013, 0x02);
  // Differs from what the registers give, 0xC400 and 33, so an unwanted restart would show.
  dmc.reader = {0xD000, 3};
  dmc.set_enabled(true);
  EXPECT_EQ(dmc.reader, (DmcReader{0xD000, 3})) << "a running reader is left alone";

  dmc.buffer = 0x12;
  dmc.set_enabled(false);
  EXPECT_EQ(dmc.reader.remaining, 0);
  EXPECT_EQ(dmc.buffer, std::optional<uint8_t>(0x12)) << "the buffered byte still plays";

  dmc.set_enabled(true);
  EXPECT_EQ(dmc.reader, (DmcReader{0xC400, 33}));
}
