// A board's expansion sound as the APU drives it: sound_stretch() says how far ahead the output
// is known (a level held, or the VRC7's line), run_sound(n) steps n cycles at once. Over a
// stretch every single step must land on the predicted output, and a board run in stretches
// must give the levels a board stepped cycle by cycle gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mapper/mapper.h"
#include "mapper/psg_sunsoft_5b.h"
#include "test_cart.h"

namespace {

// Register writes, then cycles to run before the next group.
struct Phase {
  CpuWrites writes;
  uint64_t cycles;
};

struct Case {
  const char* board;
  uint16_t mapper;
  std::vector<Phase> phases;
};

// N163 sound RAM: a 32-sample ramp wave at $00, channel 8 at $78 (one sample a turn) and
// channel 7 at $70 (two), both with that wave, two channels in use.
CpuWrites n163_setup() {
  CpuWrites w = {{0xE000, 0x00}, {0xF800, 0x80}};
  for (int i = 0; i < 16; ++i) w.push_back({0x4800, uint8_t((2 * i) | ((2 * i + 1) << 4))});
  w.push_back({0xF800, 0xF0});
  for (uint8_t b : {0x00, 0, 0x00, 0, 0xE2, 0, 0x00, 0x0A}) w.push_back({0x4800, b});
  w.push_back({0xF800, 0xF8});
  for (uint8_t b : {0x00, 0, 0x00, 0, 0xE1, 0, 0x00, 0x1F}) w.push_back({0x4800, b});
  return w;
}

CpuWrites psg(std::initializer_list<std::pair<uint8_t, uint8_t>> regs) {
  CpuWrites w;
  for (auto [reg, value] : regs) w.insert(w.end(), {{0xC000, reg}, {0xE000, value}});
  return w;
}

CpuWrites fm(std::initializer_list<std::pair<uint8_t, uint8_t>> regs) {
  CpuWrites w;
  for (auto [reg, value] : regs) w.insert(w.end(), {{0x9010, reg}, {0x9030, value}});
  return w;
}

std::vector<Case> cases() {
  return {
      {"VRC6",
       24,
       {{{{0x9003, 0x00},
          {0x9000, 0x5F},
          {0x9001, 0x40},
          {0x9002, 0x81},
          {0xA000, 0x3A},
          {0xA001, 0x10},
          {0xA002, 0x80},
          {0xB000, 0x2A},
          {0xB001, 0x80},
          {0xB002, 0x80}},
         20000},
        {{{0x9003, 0x02}, {0xA000, 0xBA}}, 20000},                   // periods >> 4, constant
        {{{0x9003, 0x04}, {0xB000, 0x3F}}, 20000},                   // >> 8
        {{{0x9003, 0x01}}, 5000},                                    // halted
        {{{0x9003, 0x00}, {0x9002, 0x00}, {0xB002, 0x00}}, 5000}}},  // disabled
      {"MMC5",
       5,
       {{{{0x5015, 0x03},
          {0x5000, 0xBF},
          {0x5002, 0x30},
          {0x5003, 0x08},
          {0x5004, 0x44},
          {0x5006, 0x80},
          {0x5007, 0x10}},
         40000},
        {{{0x5011, 0x40}, {0x5006, 0x05}}, 20000},  // a PCM level; pulse 2 muted by its period
        {{{0x5015, 0x00}}, 10000}}},
      {"N163", 19, {{n163_setup(), 20000}, {{{0xF800, 0x7F}, {0x4800, 0x0F}}, 10000}}},
      {"5B",
       69,
       {{psg({{0, 0x40},
              {2, 0x23},
              {3, 0x01},
              {4, 0x05},
              {6, 0x03},
              {7, 0x1C},
              {8, 0x0F},
              {9, 0x10},
              {10, 0x0A},
              {11, 0x20},
              {13, 0x0E}}),
         40000},
        {psg({{7, 0x38}, {10, 0x10}, {13, 0x09}}), 40000},  // tones only, envelope on C
        {psg({{7, 0x3F}}), 5000}}},                         // everything off: levels held
      {"VRC7",
       85,
       {{fm({{0x10, 0x80}, {0x30, 0x30}, {0x20, 0x19}, {0x11, 0x40}, {0x31, 0x10}, {0x21, 0x1C}}),
         30000},
        {fm({{0x20, 0x09}}), 20000},  // key off: channel 0 releases
        {{{0xE000, 0x40}}, 5000}}},   // the chip held in reset
  };
}

// The predicted output after k steps of a stretch.
float along(const SoundStretch& s, uint64_t k) {
  return float(double(s.level) + double(k) * double(s.slope));
}

TEST(BoardSoundStretch, every_step_of_a_stretch_lands_on_the_prediction) {
  for (const Case& c : cases()) {
    Cart cart = load_cart(TestImage{.mapper = c.mapper, .prg_banks = 8, .chr_banks = 8});
    Mapper& board = *cart.mapper;
    uint64_t stretches = 0, changes = 0;
    for (size_t phase = 0; phase < c.phases.size(); ++phase) {
      SCOPED_TRACE(std::string(c.board) + " phase " + std::to_string(phase));
      cpu_write_all(cart, c.phases[phase].writes);
      for (uint64_t t = 0; t < c.phases[phase].cycles;) {
        const SoundStretch s = board.sound_stretch();
        ASSERT_EQ(s.level, board.get_sample()) << "cycle " << t;
        const uint64_t steps = std::min<uint64_t>(s.steps, c.phases[phase].cycles - t);
        for (uint64_t k = 1; k <= steps; ++k) {
          board.run_sound(1);
          ASSERT_NEAR(board.get_sample(), along(s, k), 1e-6) << "cycle " << t + k;
        }
        board.run_sound(1);
        changes += board.get_sample() != along(s, steps + 1);
        ++stretches;
        t += steps + 1;
      }
    }
    // Stretches are meant to end where the output turns; most of them should.
    EXPECT_GT(changes, stretches / 4) << c.board;
  }
}

TEST(BoardSoundStretch, a_count_steps_as_single_cycles_do) {
  for (const Case& c : cases()) {
    Cart stepped = load_cart(TestImage{.mapper = c.mapper, .prg_banks = 8, .chr_banks = 8});
    Cart counted = load_cart(TestImage{.mapper = c.mapper, .prg_banks = 8, .chr_banks = 8});
    for (size_t phase = 0; phase < c.phases.size(); ++phase) {
      SCOPED_TRACE(std::string(c.board) + " phase " + std::to_string(phase));
      cpu_write_all(stepped, c.phases[phase].writes);
      cpu_write_all(counted, c.phases[phase].writes);
      // Counts longer and shorter than the stretches, across the chips' own periods.
      const uint64_t chunks[] = {1, 7, 15, 16, 36, 100, 997, 7458};
      size_t next = 0;
      for (uint64_t t = 0; t < c.phases[phase].cycles;) {
        const uint64_t n = std::min(chunks[next++ % std::size(chunks)], c.phases[phase].cycles - t);
        for (uint64_t i = 0; i < n; ++i) stepped.mapper->run_sound(1);
        counted.mapper->run_sound(n);
        t += n;
        ASSERT_EQ(stepped.mapper->get_sample(), counted.mapper->get_sample()) << "cycle " << t;
        ASSERT_EQ(stepped.mapper->sound_stretch().steps, counted.mapper->sound_stretch().steps)
            << "cycle " << t;
      }
    }
  }
}

// The 5B counts whole ticks by arithmetic: any count of cycles must leave every counter, level
// and the noise register where that many single cycles leave them, short periods (0 counts as
// 1), counts above a lowered period and every envelope shape included.
TEST(BoardSoundStretch, the_5b_counts_its_ticks_as_single_cycles_do) {
  std::mt19937 random(26);
  for (int trial = 0; trial < 200; ++trial) {
    PsgSunsoft5B stepped;
    for (uint8_t reg = 0; reg < 14; ++reg) {
      stepped.write_select(reg);
      // Small periods most of the time, so that counters wrap within the runs.
      const uint8_t value = uint8_t(random());
      stepped.write_data(reg < 6 || reg == 11 ? uint8_t(value & 0x07) : reg == 12 ? 0 : value);
    }
    stepped.tones[1].count = uint16_t(random() % 20);  // perhaps above its period
    stepped.envelope_count = uint16_t(random() % 10);
    PsgSunsoft5B counted = stepped;
    for (int run = 0; run < 20; ++run) {
      const uint64_t n = random() % 3000;
      for (uint64_t i = 0; i < n; ++i) stepped.run(1);
      counted.run(n);
      ASSERT_EQ(stepped, counted) << "trial " << trial << " run " << run;
    }
  }
}

}  // namespace
