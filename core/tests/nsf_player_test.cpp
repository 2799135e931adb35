// The NSF player: what init is handed, how often play runs, bank switching, the tracks, NSF2's
// non-returning init and IRQ timer, each shown by a small tune whose routines leave counts in
// zero page.
#include "mapper/nsf_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bus/console.h"
#include "nsf/nsf_driver.h"
#include "test_nsf.h"

namespace {

// At $8000: init keeps A, X, Y in $13, $12, $14 and counts its calls in $15; a second call
// with Y = $80 then loops forever. At $8010: play counts its calls in $10-$11 and keeps the
// I flag it ran with in $16 (bit 2 of P).
std::vector<uint8_t> counting_program() {
  std::vector<uint8_t> code(0x100, 0xEA);
  const std::vector<uint8_t> init = {
      0x85, 0x13,        // STA $13
      0x86, 0x12,        // STX $12
      0x84, 0x14,        // STY $14
      0xE6, 0x15,        // INC $15
      0xC0, 0x80,        // CPY #$80
      0xD0, 0x03,        // BNE return
      0x4C, 0x0C, 0x80,  // JMP * (a non-returning init)
      0x60,              // return: RTS
  };
  const std::vector<uint8_t> play = {
      0xE6, 0x10,  // INC $10
      0xD0, 0x02,  // BNE +2
      0xE6, 0x11,  // INC $11
      0x08,        // PHP
      0x68,        // PLA
      0x29, 0x04,  // AND #$04
      0x85, 0x16,  // STA $16
      0x60,        // RTS
  };
  std::copy(init.begin(), init.end(), code.begin());
  std::copy(play.begin(), play.end(), code.begin() + 0x10);
  return code;
}

TestNsf counting_nsf() {
  TestNsf t;
  t.init = 0x8000;
  t.play = 0x8010;
  t.program = counting_program();
  return t;
}

std::unique_ptr<Cpu> console_of(const TestNsf& t) {
  auto created = Cpu::create(make_nsf(t));
  if (!created) ADD_FAILURE() << created.error();
  return created ? std::make_unique<Cpu>(std::move(created).value()) : nullptr;
}

void run_frames(Cpu& cpu, int frames) {
  for (int i = 0; i < frames; ++i) ASSERT_FALSE(cpu.run_until_frame().has_value());
}

int play_calls(Cpu& cpu) {
  return cpu.peek(0x10) | (cpu.peek(0x11) << 8);
}

TEST(NsfPlayer, play_runs_at_the_header_rate_of_the_region) {
  struct Case {
    const char* what;
    uint8_t region;
    uint16_t ntsc_us, pal_us;
    int frames;
    double expected_calls;  // the frames' CPU cycles over the period
  };
  // An NTSC frame is 29,780.5 CPU cycles at 1,789,772.7 Hz, a PAL frame 33,247.5 at 1,662,607.
  const Case cases[] = {
      {"NTSC, 16,639 us", 0, 16639, 19997, 120, 120.0},  // 3,573,660 / 29,780.0
      {"NTSC, 4,000 us", 0, 4000, 19997, 60, 249.6},     // 1,786,830 / 7,159.1
      {"NTSC, 0 means 16,639 us", 0, 0, 19997, 60, 60.0},
      {"PAL, 20,000 us", 1, 16639, 20000, 50, 50.0},  // 1,662,375 / 33,252.1
      {"PAL, 2,500 us", 1, 16639, 2500, 50, 399.9},   // 1,662,375 / 4,156.5
      {"both regions play NTSC", 2, 4000, 20000, 60, 249.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestNsf t = counting_nsf();
    t.region = c.region;
    t.ntsc_period_us = c.ntsc_us;
    t.pal_period_us = c.pal_us;
    auto cpu = console_of(t);
    ASSERT_TRUE(cpu);
    // The player's set-up (clearing RAM) takes about two frames before init.
    run_frames(*cpu, 5);
    const int before = play_calls(*cpu);
    EXPECT_GT(before, 0);
    run_frames(*cpu, c.frames);
    EXPECT_NEAR(play_calls(*cpu) - before, c.expected_calls, 1.0);
    EXPECT_EQ(cpu->peek(0x12), c.region == 1 ? 1 : 0) << "X: the region";
    EXPECT_EQ(cpu->peek(0x14), 0) << "Y";
    EXPECT_EQ(cpu->peek(0x15), 1) << "init runs once";
    EXPECT_EQ(cpu->frames_per_second(), c.region == 1 ? 50.007f : 60.0988f);
  }
}

TEST(NsfPlayer, the_player_program_ends_before_the_vectors) {
  const auto page = build_nsf_driver(0x8000, 0x8010);
  // Its last instruction, the idle loop's JMP to itself, lies below $41FA.
  size_t end = kNsfDriverBytes - 6;
  while (end > 0 && page[end - 1] == 0) --end;
  ASSERT_GE(end, 3u);
  EXPECT_EQ(page[end - 3], 0x4C);
  EXPECT_EQ(page[end - 2] | (page[end - 1] << 8), kNsfDriverBase + end - 3);
}

TEST(NsfPlayer, init_gets_the_track_and_a_new_track_starts_afresh) {
  TestNsf t = counting_nsf();
  t.songs = 3;
  t.first_song = 2;
  t.title = "Songs";
  auto cpu = console_of(t);
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 12);
  EXPECT_EQ(cpu->peek(0x13), 1) << "A: the first song, from 0";
  auto info = cpu->nsf_info();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Songs");
  EXPECT_EQ(info->artist, "Artist");
  EXPECT_EQ(info->copyright, "2027");
  EXPECT_EQ(info->songs, 3);
  EXPECT_EQ(info->song, 2);
  const int calls_before = play_calls(*cpu);
  EXPECT_GE(calls_before, 8);

  ASSERT_TRUE(cpu->select_track(3));
  run_frames(*cpu, 4);
  EXPECT_EQ(cpu->peek(0x13), 2);
  EXPECT_EQ(cpu->peek(0x15), 1) << "RAM cleared, init once";
  EXPECT_LE(play_calls(*cpu), 2) << "the play count started again";
  EXPECT_EQ(cpu->nsf_info()->song, 3);

  EXPECT_FALSE(cpu->select_track(0));
  EXPECT_FALSE(cpu->select_track(4));
  EXPECT_EQ(cpu->nsf_info()->song, 3);
}

TEST(NsfPlayer, a_game_has_no_tracks) {
  std::vector<uint8_t> image(16 + 0x8000 + 0x2000, 0);
  image[0] = 'N', image[1] = 'E', image[2] = 'S', image[3] = 0x1A, image[4] = 2, image[5] = 1;
  auto created = Cpu::create(image);
  ASSERT_TRUE(created) << created.error();
  EXPECT_FALSE(created.value().nsf_info());
  EXPECT_FALSE(created.value().select_track(1));
}

// Sixteen 4 KB pages, each filled with its own number; page 15 holds init, which keeps what
// $8000 shows in $21, switches page 9 in and keeps what it reads then in $20.
TEST(NsfPlayer, bank_switched_tunes_bank_4kb_pages_through_5ff8) {
  TestNsf t;
  t.banks = {0, 1, 2, 3, 4, 5, 6, 15};
  t.load = 0x8000;
  t.init = 0xF010;
  t.play = 0xF030;
  t.program.resize(16 * 0x1000);
  for (size_t i = 0; i < t.program.size(); ++i) t.program[i] = uint8_t(i / 0x1000);
  const std::vector<uint8_t> init = {
      0xAD, 0x00, 0x80, 0x85, 0x21,  // LDA $8000, STA $21: the header's bank
      0xA9, 0x09, 0x8D, 0xF8, 0x5F,  // LDA #9, STA $5FF8
      0xAD, 0x00, 0x80, 0x85, 0x20,  // LDA $8000, STA $20
      0xA9, 0x1C, 0x8D, 0xF9, 0x5F,  // LDA #28, STA $5FF9: past the 16 pages, masked to 12
      0x60,                          // RTS
  };
  std::copy(init.begin(), init.end(), t.program.begin() + 0xF010);
  t.program[0xF030] = 0x60;
  auto cpu = console_of(t);
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 4);
  EXPECT_EQ(cpu->peek(0x20), 9);
  EXPECT_EQ(cpu->peek(0x8000), 9);
  EXPECT_EQ(cpu->peek(0x9000), 12);
  EXPECT_EQ(cpu->peek(0xA000), 2) << "the header's bank";
  EXPECT_EQ(cpu->peek(0xE000), 6);

  EXPECT_EQ(cpu->peek(0x21), 0);

  // A new track starts from the header's banks again.
  ASSERT_TRUE(cpu->select_track(1));
  run_frames(*cpu, 4);
  EXPECT_EQ(cpu->peek(0x21), 0);
  EXPECT_EQ(cpu->peek(0x20), 9);
}

// The load address puts the program within its first page; 3 pages of data are padded to 4 and
// bank numbers wrap at 4.
TEST(NsfPlayer, the_load_address_places_the_program) {
  struct Case {
    std::array<uint8_t, 8> banks;
    uint16_t load;
    uint16_t first_byte_at;
  };
  const Case cases[] = {
      {{}, 0xC000, 0xC000},  // not bank-switched: at the load address
      {{}, 0x8123, 0x8123},
      {{0, 1, 2, 0, 0, 0, 0, 0}, 0xC123, 0x8123},  // bank-switched: the offset in its page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    TestNsf t;
    t.banks = c.banks;
    t.load = c.load;
    t.init = t.play = 0xFFF0;  // never reached: the test only looks at memory
    t.program.assign(0x2000, 0x11);
    t.program[0] = 0xA5;
    auto created = Cpu::create(make_nsf(t));
    ASSERT_TRUE(created) << created.error();
    Cpu& cpu = created.value();
    EXPECT_EQ(cpu.peek(c.first_byte_at), 0xA5);
    EXPECT_EQ(cpu.peek(uint16_t(c.first_byte_at - 1)), 0x00);
    EXPECT_EQ(cpu.peek(uint16_t(c.first_byte_at + 1)), 0x11);
  }
}

TEST(NsfPlayer, writes_to_5ff8_do_not_bank_a_tune_that_is_not_bank_switched) {
  TestNsf t = counting_nsf();
  t.program[0x30] = 0x42;
  // init: LDA #5, STA $5FF8, then the counting init.
  const std::vector<uint8_t> prelude = {0xA9, 0x05, 0x8D, 0xF8, 0x5F, 0x4C, 0x00, 0x80};
  std::copy(prelude.begin(), prelude.end(), t.program.begin() + 0x40);
  t.init = 0x8040;
  auto cpu = console_of(t);
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 4);
  EXPECT_EQ(cpu->peek(0x15), 1);
  EXPECT_EQ(cpu->peek(0x8030), 0x42);
}

TEST(NsfPlayer, nsf2_non_returning_init_gets_play_from_the_nmi) {
  struct Case {
    const char* what;
    uint8_t flags;
    int init_calls;
    bool plays;
  };
  const Case cases[] = {
      {"non-returning init", 0x20, 2, true},
      {"non-returning init without play", 0x60, 2, false},
      {"returning init without play", 0x40, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestNsf t = counting_nsf();
    t.version = 2;
    t.nsf2_flags = c.flags;
    auto cpu = console_of(t);
    ASSERT_TRUE(cpu);
    run_frames(*cpu, 60);
    EXPECT_EQ(cpu->peek(0x15), c.init_calls);
    if (c.init_calls == 2) {
      EXPECT_EQ(cpu->peek(0x14), 0x80) << "Y of the second call";
    }
    if (c.plays) {
      EXPECT_NEAR(play_calls(*cpu), 58, 1);
      EXPECT_EQ(cpu->peek(0x16), 0x04) << "play runs inside the NMI, I set";
    } else {
      EXPECT_EQ(play_calls(*cpu), 0);
    }
  }
}

TEST(NsfPlayer, a_returning_init_leaves_play_the_i_flag_init_left) {
  TestNsf t = counting_nsf();
  // init: CLI, then the counting init.
  const std::vector<uint8_t> prelude = {0x58, 0x4C, 0x00, 0x80};
  std::copy(prelude.begin(), prelude.end(), t.program.begin() + 0x40);
  t.init = 0x8040;
  auto cpu = console_of(t);
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 8);
  EXPECT_GE(play_calls(*cpu), 5);
  EXPECT_EQ(cpu->peek(0x16), 0x00);
}

// init points the IRQ vector RAM at a handler counting in $30-$31, sets the timer to 999 and
// starts it: one IRQ every 1,000 cycles.
TEST(NsfPlayer, nsf2_irq_timer_interrupts_every_reload_plus_one_cycles) {
  for (bool irq_feature : {true, false}) {
    SCOPED_TRACE(irq_feature ? "with the IRQ feature" : "without it");
    TestNsf t = counting_nsf();
    t.version = 2;
    t.nsf2_flags = irq_feature ? 0x10 : 0x00;
    const std::vector<uint8_t> init = {
        0xA9, 0x60, 0x8D, 0xFE, 0xFF,  // LDA #<handler, STA $FFFE
        0xA9, 0x80, 0x8D, 0xFF, 0xFF,  // LDA #>handler, STA $FFFF
        0xA9, 0xE7, 0x8D, 0x1B, 0x40,  // reload 999: low
        0xA9, 0x03, 0x8D, 0x1C, 0x40,  //   high
        0xA9, 0x01, 0x8D, 0x1D, 0x40,  // run
        0x58,                          // CLI
        0x4C, 0x00, 0x80,              // the counting init
    };
    const std::vector<uint8_t> handler = {
        0xE6, 0x30, 0xD0, 0x02, 0xE6, 0x31,  // INC $30-$31
        0x2C, 0x1D, 0x40,                    // BIT $401D: acknowledge
        0x40,                                // RTI
    };
    std::copy(init.begin(), init.end(), t.program.begin() + 0x40);
    std::copy(handler.begin(), handler.end(), t.program.begin() + 0x60);
    t.init = 0x8040;
    auto cpu = console_of(t);
    ASSERT_TRUE(cpu);
    run_frames(*cpu, 60);
    const int irqs = cpu->peek(0x30) | (cpu->peek(0x31) << 8);
    // 60 frames are 1,786,830 cycles, less the player's set-up of some 52,000.
    if (irq_feature) {
      EXPECT_NEAR(irqs, 1734, 10);
    } else {
      EXPECT_EQ(irqs, 0);
    }
    EXPECT_GE(play_calls(*cpu), 57) << "play goes on beside the IRQs";
  }
}

// The MMC5's PCM channel takes a level written to $5011, or in read mode ($5010 bit 0) the byte
// the CPU reads from $8000-$BFFF.
TEST(NsfPlayer, mmc5_pcm_takes_written_levels_and_read_bytes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> init;
    uint8_t level;
  };
  const Case cases[] = {
      {"write mode", {0xA9, 0x33, 0x8D, 0x11, 0x50}, 0x33},  // LDA #$33, STA $5011
      {"read mode",
       {
           0xA9, 0x01, 0x8D, 0x10, 0x50,  // LDA #1, STA $5010: read mode
           0xAD, 0xA0, 0x80,              // LDA $80A0
           0xA9, 0x00, 0x8D, 0x10, 0x50,  // write mode again, so that later reads leave it
       },
       0x5A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The code at $C000, where the CPU's own fetches do not reach the channel; the byte to read
    // at $80A0.
    TestNsf t;
    t.chips = 0x08;
    t.program.assign(0x4100, 0xEA);
    t.program[0xA0] = 0x5A;
    const std::vector<uint8_t> counting = counting_program();
    std::copy(counting.begin(), counting.begin() + 0x40, t.program.begin() + 0x4000);
    std::vector<uint8_t> init = c.init;
    init.insert(init.end(), {0x4C, 0x00, 0xC0});  // the counting init
    std::copy(init.begin(), init.end(), t.program.begin() + 0x4040);
    t.init = 0xC040;
    t.play = 0xC010;
    auto cpu = console_of(t);
    ASSERT_TRUE(cpu);
    run_frames(*cpu, 4);
    EXPECT_EQ(cpu->peek(0x15), 1);
    auto& player = dynamic_cast<NsfChipPlayer&>(*cpu->bus.cart->mapper);
    ASSERT_TRUE(player.sound.mmc5);
    EXPECT_EQ(player.sound.mmc5->pcm.level, c.level);
  }
}

}  // namespace
