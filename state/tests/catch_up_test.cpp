// The bus brings the PPU, APU and board up to the CPU's time only when something can see them.
// Run that way, a console must give exactly what the same console run with every component
// stepped on every tick gives: the same pictures, samples and saved state after every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console_state_helpers.h"
#include "test_nsf.h"
#include "test_roms.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Pair {
  std::unique_ptr<Cpu> stepped;
  std::unique_ptr<Cpu> caught_up;
};

Pair make_pair_of(const Bytes& image) {
  Pair p{make_console(image), make_console(image)};
  if (p.stepped) p.stepped->bus.set_lock_step(true);
  return p;
}

// A caught-up APU runs its filters in double precision across whole stretches, where the
// stepped one rounds every filter state to float on every cycle. That per-cycle rounding alone
// strays from exact arithmetic by up to about 2.5e-6 on the music ROMs below, so samples and
// filter states may differ by that much; a real fault (a level change or a sample a cycle
// early or late) shows well above it.
constexpr float kSoundTolerance = 5e-6f;

void expect_same_samples(const std::vector<float>& stepped, const std::vector<float>& caught_up,
                         const std::string& what) {
  ASSERT_EQ(stepped.size(), caught_up.size()) << what;
  for (size_t i = 0; i < stepped.size(); ++i) {
    ASSERT_NEAR(stepped[i], caught_up[i], kSoundTolerance) << what << ", sample " << i;
  }
}

// Every saved byte alike, except that the four filters' states may differ by rounding.
void expect_same_state(Cpu& stepped, Cpu& caught_up, const std::string& what) {
  stepped.catch_up();
  caught_up.catch_up();
  Apu& a = stepped.bus.apu;
  Apu& b = caught_up.bus.apu;
  const std::pair<HighPassFilter*, HighPassFilter*> high_pass[] = {
      {&a.high_pass_filter0, &b.high_pass_filter0}, {&a.high_pass_filter1, &b.high_pass_filter1}};
  for (auto [x, y] : high_pass) {
    EXPECT_NEAR(x->previous_output, y->previous_output, kSoundTolerance) << what;
    EXPECT_NEAR(x->previous_input, y->previous_input, kSoundTolerance) << what;
    EXPECT_NEAR(x->delta, y->delta, kSoundTolerance) << what;
  }
  const std::pair<LowPassFilter*, LowPassFilter*> low_pass[] = {
      {&a.low_pass_filter, &b.low_pass_filter}, {&a.quality_filter, &b.quality_filter}};
  for (auto [x, y] : low_pass) {
    EXPECT_NEAR(x->previous_output, y->previous_output, kSoundTolerance) << what;
    EXPECT_NEAR(x->delta, y->delta, kSoundTolerance) << what;
  }
  const auto filters =
      std::tuple(b.high_pass_filter0, b.high_pass_filter1, b.low_pass_filter, b.quality_filter);
  std::tie(b.high_pass_filter0, b.high_pass_filter1, b.low_pass_filter, b.quality_filter) =
      std::tuple(a.high_pass_filter0, a.high_pass_filter1, a.low_pass_filter, a.quality_filter);
  EXPECT_EQ(state_bytes(stepped), state_bytes(caught_up)) << what;
  std::tie(b.high_pass_filter0, b.high_pass_filter1, b.low_pass_filter, b.quality_filter) = filters;
}

// Runs both for `frames` frames and compares what a front end sees after each one.
void expect_same_run(Pair& p, int frames, const std::string& what) {
  ASSERT_TRUE(p.stepped && p.caught_up);
  for (int f = 0; f < frames; ++f) {
    auto jam_a = p.stepped->run_until_frame();
    auto jam_b = p.caught_up->run_until_frame();
    ASSERT_EQ(jam_a.has_value(), jam_b.has_value()) << what << " frame " << f;
    if (jam_a) return;
    const auto frame_a = p.stepped->frame_bytes();
    const auto frame_b = p.caught_up->frame_bytes();
    ASSERT_TRUE(std::equal(frame_a.begin(), frame_a.end(), frame_b.begin(), frame_b.end()))
        << what << ": pictures differ after frame " << f;
    expect_same_samples(p.stepped->take_samples(), p.caught_up->take_samples(),
                        what + ": frame " + std::to_string(f));
    if (f % 20 == 19) {
      expect_same_state(*p.stepped, *p.caught_up,
                        what + ": state after frame " + std::to_string(f));
    }
  }
}

const std::pair<uint16_t, uint8_t> kBusyBoards[] = {
    {0, 1},   {1, 4},   {2, 0},  {3, 4},  {4, 8},  {7, 0},  {11, 4}, {13, 0},
    {30, 0},  {31, 4},  {34, 4}, {66, 4}, {71, 0}, {75, 4}, {78, 4}, {87, 4},
    {111, 0}, {206, 4}, {16, 4}, {19, 4}, {21, 4}, {69, 4}, {73, 0}, {85, 4},
};

// More boards that watch the PPU's fetches and fetch phases (the CHR latches, the MMC5's
// scanline detection, Sunsoft 4's nametables) or count cycles.
const std::pair<uint16_t, uint8_t> kWatchingBoards[] = {
    {5, 8}, {9, 4}, {10, 4}, {23, 4}, {24, 4}, {25, 4}, {26, 4}, {68, 4},
};

TEST(CatchUp, busy_programs_on_every_board_run_as_in_step) {
  using Boards = std::span<const std::pair<uint16_t, uint8_t>>;
  for (Boards boards : {Boards(kBusyBoards), Boards(kWatchingBoards)}) {
    for (const auto& [mapper, chr] : boards) {
      Pair p = make_pair_of(busy_image(mapper, chr));
      expect_same_run(p, 60, "mapper " + std::to_string(mapper));
    }
  }
}

// Wait loops that run without effect until an interrupt: the CPU hands their ticks to the bus
// at once. The NMI handler scrolls and plays a note, the IRQ handler (the APU's frame interrupt,
// and the MMC3's scanline counter on mapper 4) acknowledges both sources; the main loop is a
// JMP to itself, or a load, compare and branch on the count the NMI handler keeps.
const Bytes kNoteNmi = {0xE6, 0x10, 0xA5, 0x10, 0x8D, 0x05, 0x20, 0x8D, 0x05,
                        0x20, 0x8D, 0x02, 0x40, 0x8D, 0x03, 0x40, 0x40};
const Bytes kAcknowledgingIrq = {0x48, 0xAD, 0x15, 0x40, 0x8D, 0x00, 0xE0,
                                 0x8D, 0x01, 0xE0, 0xE6, 0x11, 0x68, 0x40};

Bytes wait_loop_bank(const Bytes& main_loop, const Bytes& nmi = kNoteNmi,
                     const Bytes& irq = kAcknowledgingIrq) {
  Bytes bank(0x2000, 0xEA);  // NOP
  const Bytes setup = {
      0x78, 0xA2, 0xFF, 0x9A,              // SEI, LDX #$FF, TXS
      0xA9, 0x80, 0x8D, 0x00, 0x20,        // NMI on
      0xA9, 0x1E, 0x8D, 0x01, 0x20,        // rendering on
      0xA9, 0x01, 0x8D, 0x15, 0x40,        // pulse 1 on
      0xA9, 0xBF, 0x8D, 0x00, 0x40,        // duty 2, constant volume
      0xA9, 0x14, 0x8D, 0x00, 0xC0,        // MMC3 IRQ latch 20
      0x8D, 0x01, 0xC0, 0x8D, 0x01, 0xE0,  // reload, enable
      0xA9, 0x00, 0x8D, 0x17, 0x40,        // frame interrupt on
      0x58,                                // CLI ($E028); the main loop starts at $E029
  };
  std::copy(setup.begin(), setup.end(), bank.begin());
  std::copy(main_loop.begin(), main_loop.end(), bank.begin() + 0x29);
  std::copy(nmi.begin(), nmi.end(), bank.begin() + 0x40);
  std::copy(irq.begin(), irq.end(), bank.begin() + 0x60);
  const uint8_t vectors[6] = {0x40, 0xE0, 0x00, 0xE0, 0x60, 0xE0};
  std::copy(vectors, vectors + 6, bank.begin() + 0x1FFA);
  return bank;
}

TEST(CatchUp, wait_loops_run_as_in_step) {
  const Bytes jump_to_itself = {0x4C, 0x29, 0xE0};
  const Bytes poll_count = {0xA5, 0x10, 0xC5, 0x12, 0xF0, 0xFA,  // LDA $10, CMP $12, BEQ back
                            0x85, 0x12, 0x4C, 0x29, 0xE0};       // STA $12, JMP $E029
  for (const Bytes* loop : {&jump_to_itself, &poll_count}) {
    for (uint16_t mapper : {0, 4}) {
      Pair p = make_pair_of(program_image(wait_loop_bank(*loop), mapper, mapper == 0 ? 1 : 8));
      expect_same_run(
          p, 90,
          "wait loop " + std::to_string(loop->size()) + " on mapper " + std::to_string(mapper));
    }
  }
}

// An IRQ nobody acknowledges while its handler is a bare RTI: the CPU takes it again as soon as
// RTI clears I, until the NMI handler acknowledges the frame interrupt and the MMC3's counter.
// The count loop then runs on until the next IRQ, so a storm cut short or run long shows.
TEST(CatchUp, interrupt_storms_run_as_in_step) {
  const Bytes poll_count = {0xA5, 0x10, 0xC5, 0x12, 0xF0, 0xFA,  // LDA $10, CMP $12, BEQ back
                            0xE6, 0x13, 0x85, 0x12, 0x4C, 0x29, 0xE0};  // INC $13, STA $12, JMP
  const Bytes acknowledging_nmi = {0xE6, 0x10, 0xA5, 0x10, 0x8D, 0x05, 0x20,   // scroll by count
                                   0x8D, 0x05, 0x20, 0xAD, 0x15, 0x40,         // LDA $4015
                                   0x8D, 0x00, 0xE0, 0x8D, 0x01, 0xE0, 0x40};  // MMC3 off, on
  const Bytes bare_rti = {0x40};
  for (uint16_t mapper : {0, 4}) {
    Pair p = make_pair_of(program_image(wait_loop_bank(poll_count, acknowledging_nmi, bare_rti),
                                        mapper, mapper == 0 ? 1 : 8));
    expect_same_run(p, 90, "interrupt storm on mapper " + std::to_string(mapper));
  }
}

// Boards that count CPU cycles towards their IRQ and say how many cycles must pass before it can
// rise: idle loops run on up to that point, and a look at the IRQ line counts only once it is
// reached. The main loop waits for a count the NMI handler keeps (or jumps to itself); the IRQ
// handler acknowledges and re-arms the board, counts the IRQs in $11 and waits a little longer
// each time.
struct CounterBoard {
  const char* what;
  uint16_t mapper;
  std::vector<std::pair<uint16_t, uint8_t>> arm;  // written at power-up and in the IRQ handler
};

Bytes counter_wait_loop_bank(const CounterBoard& board, const Bytes& main_loop) {
  Bytes bank(0x2000, 0xEA);  // NOP
  auto stores = [](const std::vector<std::pair<uint16_t, uint8_t>>& writes) {
    Bytes code;
    for (auto [addr, value] : writes)  // LDA #value, STA addr
      code.insert(code.end(), {0xA9, value, 0x8D, uint8_t(addr), uint8_t(addr >> 8)});
    return code;
  };
  Bytes setup = {0x78, 0xA2, 0xFF, 0x9A,         // SEI, LDX #$FF, TXS
                 0xA9, 0x80, 0x8D, 0x00, 0x20,   // NMI on
                 0xA9, 0x1E, 0x8D, 0x01, 0x20,   // rendering on
                 0xA9, 0x01, 0x8D, 0x15, 0x40,   // pulse 1 on
                 0xA9, 0xBF, 0x8D, 0x00, 0x40,   // duty 2, constant volume
                 0xA9, 0x40, 0x8D, 0x17, 0x40};  // no frame interrupt
  const Bytes arm = stores(board.arm);
  setup.insert(setup.end(), arm.begin(), arm.end());
  setup.insert(setup.end(), {0x58, 0x4C, 0x00, 0xE1});  // CLI, JMP $E100
  Bytes irq = arm;
  irq.insert(irq.begin(), 0x48);  // PHA
  // INC $11; a delay that grows with each IRQ, so that the loop meets the next IRQ on every
  // phase: INC $13, LDX $13, DEX, BNE back; PLA, RTI.
  irq.insert(irq.end(), {0xE6, 0x11, 0xE6, 0x13, 0xA6, 0x13, 0xCA, 0xD0, 0xFD, 0x68, 0x40});
  std::copy(setup.begin(), setup.end(), bank.begin());
  std::copy(main_loop.begin(), main_loop.end(), bank.begin() + 0x100);
  std::copy(kNoteNmi.begin(), kNoteNmi.end(), bank.begin() + 0x200);
  std::copy(irq.begin(), irq.end(), bank.begin() + 0x300);
  const uint8_t vectors[6] = {0x00, 0xE2, 0x00, 0xE0, 0x00, 0xE3};
  std::copy(vectors, vectors + 6, bank.begin() + 0x1FFA);
  return bank;
}

TEST(CatchUp, idle_loops_before_a_counted_irq_run_as_in_step) {
  const CounterBoard boards[] = {
      {"VRC4 counting cycles", 23, {{0xF000, 0x00}, {0xF001, 0x08}, {0xF002, 0x07}}},
      {"VRC4 counting lines", 23, {{0xF000, 0x0C}, {0xF001, 0x0F}, {0xF002, 0x03}}},
      {"VRC6 counting cycles", 24, {{0xF000, 0x80}, {0xF001, 0x07}, {0xF002, 0x00}}},
      {"VRC6b counting lines", 26, {{0xF000, 0xF0}, {0xF002, 0x03}, {0xF001, 0x00}}},
      {"Namco 163", 19, {{0x5000, 0x00}, {0x5800, 0xF0}}},
      // Boards whose one counter takes the PPU's line clocks and CPU cycles (a delay after the
      // clock, or a clock every fourth cycle): out of step, the line clock's tick orders them.
      {"RAMBO-1 counting lines", 64, {{0xE000, 0x00}, {0xC000, 0x13}, {0xC001, 0x00}, {0xE001, 0}}},
      {"RAMBO-1 counting cycles",
       64,
       {{0xE000, 0x00}, {0xC000, 0x60}, {0xC001, 0x01}, {0xE001, 0x00}}},
      {"Taito TC0690 counting lines",
       48,
       {{0xC003, 0x00}, {0xC000, 0xEC}, {0xC001, 0x00}, {0xC002, 0x00}}},
      {"FME-7",
       69,
       {{0x8000, 0x0E},
        {0xA000, 0x00},
        {0x8000, 0x0F},
        {0xA000, 0x20},
        {0x8000, 0x0D},
        {0xA000, 0x81}}},
  };
  const Bytes jump_to_itself = {0x4C, 0x00, 0xE1};
  const Bytes poll_count = {0xA5, 0x10, 0xC5, 0x12, 0xF0, 0xFA,  // LDA $10, CMP $12, BEQ back
                            0x85, 0x12, 0x4C, 0x00, 0xE1};       // STA $12, JMP $E100
  for (const CounterBoard& board : boards) {
    for (const Bytes* loop : {&jump_to_itself, &poll_count}) {
      const std::string what =
          std::string(board.what) + ", loop of " + std::to_string(loop->size());
      Pair p = make_pair_of(program_image(counter_wait_loop_bank(board, *loop), board.mapper, 8));
      expect_same_run(p, 60, what);
      if (::testing::Test::HasFatalFailure()) return;
      EXPECT_GT(p.caught_up->bus.ram[0x11], 2) << what << ": the IRQ should come several times";
    }
  }
}

// The comparisons above load no state; one loaded into a console forced to run in step keeps
// it in step, or a comparison that resumed from a state would compare catch-up with itself.
TEST(CatchUp, a_forced_lock_step_holds_across_a_state_load) {
  Pair p = make_pair_of(busy_image(4, 8));
  run_frames(*p.caught_up, 5);
  const Bytes bytes = state_bytes(*p.caught_up);
  MemorySource source(bytes);
  auto loaded = read_state(source);
  ASSERT_TRUE(loaded) << loaded.error();
  p.stepped->load_state(std::move(*loaded.value()));
  EXPECT_TRUE(p.stepped->bus.lock_step_forced());
  EXPECT_FALSE(p.caught_up->bus.lock_step_forced());
}

// The MMC5's PCM in read mode takes every byte the CPU reads from $8000-$BFFF (here the
// program's own bytes, zeros among them), and a zero trips its IRQ, which the handler
// acknowledges by reading $5010: the APU must hear each byte on its own cycle.
TEST(CatchUp, the_mmc5_pcm_read_mode_runs_as_in_step) {
  const Bytes stream_reads = {
      0xA9, 0x81, 0x8D, 0x10, 0x50,  // LDA #$81, STA $5010: read mode, IRQ on
      0xA2, 0x00,                    // LDX #0
      0xBD, 0x00, 0x80,              // LDA $8000,X
      0xE8, 0xD0, 0xFA,              // INX, BNE back
      0x4C, 0x29, 0xE0,              // JMP $E029
  };
  const Bytes acknowledging_pcm_irq = {0x48, 0xAD, 0x10, 0x50, 0x68, 0x40};  // LDA $5010, RTI
  Pair p = make_pair_of(
      program_image(wait_loop_bank(stream_reads, kNoteNmi, acknowledging_pcm_irq), 5, 8));
  expect_same_run(p, 60, "MMC5 PCM read mode");
}

// The expansion-sound test ROMs and tunes: every chip's stretches against the same chip run
// cycle by cycle. 660 frames reach each test's chip tone after its lead-in.
TEST(CatchUp, expansion_sound_runs_as_in_step) {
  const std::string dir = test_roms_dir();
  if (dir.empty()) GTEST_SKIP() << kNoTestRoms;
  const char* files[] = {
      "audio/db_vrc6a.nes",    "audio/db_vrc7.nes",    "audio/db_n163.nes",
      "audio/db_5b.nes",       "audio/db_mmc5.nes",    "audio/noise_5b.nes",
      "audio/envelope_5b.nes", "audio/noise_vrc7.nes", "audio/test_n163_longwave.nes",
      "audio/db_vrc6.nsf",     "audio/db_vrc7.nsf",    "audio/db_mmc5.nsf",
      "audio/db_n163.nsf",     "audio/db_5b.nsf",
  };
  for (const char* file : files) {
    std::ifstream in(std::string(dir) + "/" + file, std::ios::binary);
    if (!in) GTEST_SKIP() << file << " not found in " << dir;
    Bytes image((std::istreambuf_iterator<char>(in)), {});
    Pair p = make_pair_of(image);
    expect_same_run(p, 660, file);
  }
}

TEST(CatchUp, test_roms_and_demos_run_as_in_step) {
  const std::string dir = test_roms_dir();
  if (dir.empty()) GTEST_SKIP() << kNoTestRoms;
  const char* roms[] = {
      "stomper/smwstomp.nes",
      "other/nestest.nes",
      "spritecans-2011/spritecans.nes",
      "ny2011/ny2011.nes",
      "other/oc.nes",
      "other/S0.NES",
      "instr_test-v5/official_only.nes",
      "window5/colorwin_ntsc.nes",
      "apu_test/rom_singles/4-jitter.nes",
      "ppu_vbl_nmi/rom_singles/05-nmi_timing.nes",
      "sprite_hit_tests_2005.10.05/09.timing_basics.nes",
      "stars_se/StarsSE.NES",
  };
  for (const char* rom : roms) {
    std::ifstream in(std::string(dir) + "/" + rom, std::ios::binary);
    if (!in) GTEST_SKIP() << rom << " not found in " << dir;
    Bytes image((std::istreambuf_iterator<char>(in)), {});
    Pair p = make_pair_of(image);
    expect_same_run(p, 150, rom);
  }
}

}  // namespace

// An NSF tune with its IRQ timer, its play call from the NMI and a loop in its second init, with
// and without expansion chips (whose sound the APU runs).
TEST(CatchUp, nsf_tunes_run_as_in_step) {
  for (uint8_t chips : {0x00, 0x09}) {
    Pair p = make_pair_of(busy_nsf(chips, 0x30));
    expect_same_run(p, 60, "NSF with chips " + std::to_string(chips));
  }
}
