#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console_state_helpers.h"
#include "mapper/board_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string decode_error(const Bytes& bytes) {
  MemorySource source(bytes);
  auto loaded = read_state(source);
  return loaded ? "" : loaded.error();
}

TEST(DamagedState, every_truncation_of_a_real_state_fails_to_fill_the_buffer) {
  auto cpu = make_console(busy_image(4, 8));
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 2);
  const Bytes bytes = state_bytes(*cpu);
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::string error = decode_error(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
    ASSERT_EQ(error, "io error: failed to fill whole buffer") << "length " << n;
  }
}

// Random bytes behind a valid header, and random damage to a real state: each either fails
// to decode or passes the checks, and a console that passes runs frames without fault (the
// sanitizer build is what makes this test bite).
TEST(DamagedState, random_and_damaged_states_fail_or_load_into_a_runnable_console) {
  auto cpu = make_console(busy_image(1, 4));
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 2);
  const Bytes good = state_bytes(*cpu);
  std::mt19937 rng(1234);
  int loaded_count = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes bytes;
    if (round < 100) {
      bytes = {0x50, 0x6F, 0x74, 0x00};
      std::uniform_int_distribution<int> len(0, 300), byte(0, 255);
      for (int i = len(rng); i > 0; --i) bytes.push_back(uint8_t(byte(rng)));
    } else {
      bytes = good;
      std::uniform_int_distribution<size_t> where(4, bytes.size() - 1);
      std::uniform_int_distribution<int> byte(0, 255);
      for (int i = 0; i < 1 + round % 4; ++i) bytes[where(rng)] = uint8_t(byte(rng));
    }
    MemorySource source(bytes);
    auto loaded = read_state(source);
    if (!loaded) {
      EXPECT_FALSE(loaded.error().empty());
      continue;
    }
    ++loaded_count;
    auto running = make_console(busy_image(1, 4));
    running->load_state(std::move(*loaded.value()));
    for (int f = 0; f < 2; ++f) {
      if (running->run_until_frame()) break;  // a damaged program may jam; that is fine
    }
  }
  // Damage to RAM, palette or register bytes keeps a state loadable; some must have run.
  EXPECT_GT(loaded_count, 0);
}

struct BadField {
  const char* field;  // the path the message must name
  uint16_t mapper;
  std::function<void(Cpu&)> damage;
};

// Fields whose values the running code depends on: each is set out of range in a real
// console, saved, and the load must refuse it, naming the field, with the running game intact.
TEST(DamagedState, out_of_range_fields_are_refused_and_the_running_game_is_untouched) {
  const std::vector<BadField> cases = {
      {"cpu.bus.ppu_pal_cycles", 0, [](Cpu& c) { c.bus.ppu_pal_cycles = 5; }},
      {"cpu.bus.joypad.button_idx2", 0, [](Cpu& c) { c.bus.joypad.button_idx2 = 9; }},
      {"cpu.bus.oam_dma.offset", 0, [](Cpu& c) { c.bus.oam_dma.offset = 257; }},
      {"cpu.bus.cart.ciram", 0, [](Cpu& c) { c.bus.cart->ciram.resize(1024); }},
      {"cpu.bus.cart.cfg.prg.bank_size", 0, [](Cpu& c) { c.bus.cart->cfg.prg.bank_size = 0; }},
      {"cpu.bus.cart.cfg.chr.bank_size", 0, [](Cpu& c) { c.bus.cart->cfg.chr.bank_size = 0x3000; }},
      {"cpu.bus.cart.cfg.sram.bank_size_shift", 0,
       [](Cpu& c) { c.bus.cart->cfg.sram.bank_size_shift = 64; }},
      // The decoded console's bus sets up its read pages before the checks run.
      {"cpu.bus.cart.cfg.prg.bank_size_shift", 0,
       [](Cpu& c) { c.bus.cart->cfg.prg.bank_size_shift = 128; }},
      {"cpu.bus.cart.cfg.ciram.bankings", 0,
       [](Cpu& c) { c.bus.cart->cfg.ciram.bankings.resize(3); }},
      {"cpu.bus.cart.cfg.prg.pages_start", 0, [](Cpu& c) { c.bus.cart->cfg.prg.pages_start = 0; }},
      {"cpu.bus.cart.mapper.reg_select", 4,
       [](Cpu& c) { static_cast<MMC3&>(*c.bus.cart->mapper).reg_select = 8; }},
      {"cpu.bus.cart.mapper.mmc3.reg_select", 206,
       [](Cpu& c) { static_cast<INesMapper206&>(*c.bus.cart->mapper).mmc3.reg_select = 9; }},
      {"cpu.bus.cart.mapper.shift_writes", 1,
       [](Cpu& c) { static_cast<MMC1&>(*c.bus.cart->mapper).shift_writes = 5; }},
      {"cpu.bus.cart.mapper.banked_page", 2,
       [](Cpu& c) { static_cast<UxROM&>(*c.bus.cart->mapper).banked_page = 2; }},
      {"cpu.bus.ppu.last_scanline", 0, [](Cpu& c) { c.bus.ppu.last_scanline = 300; }},
      {"cpu.bus.ppu.scanline", 0, [](Cpu& c) { c.bus.ppu.scanline = 262; }},
      {"cpu.bus.ppu.cycle", 0, [](Cpu& c) { c.bus.ppu.cycle = 341; }},
      {"cpu.bus.ppu.x", 0, [](Cpu& c) { c.bus.ppu.x = 8; }},
      {"cpu.bus.ppu.renderer.bg_fifo", 0,
       [](Cpu& c) {
         c.bus.ppu.renderer.bg_fifo.assign(BgQueue::kInitialCapacity, BgPixel{0, 0});
       }},
      {"cpu.bus.ppu.renderer.oam_tmp", 0, [](Cpu& c) { c.bus.ppu.renderer.oam_tmp.resize(65); }},
      {"cpu.bus.apu.pulse2.duty_idx", 0, [](Cpu& c) { c.bus.apu.pulse2.duty_idx = 8; }},
      {"cpu.bus.apu.triangle.duty_idx", 0, [](Cpu& c) { c.bus.apu.triangle.duty_idx = 32; }},
      {"cpu.bus.apu.dmc.bits_remaining", 0, [](Cpu& c) { c.bus.apu.dmc.bits_remaining = 9; }},
      {"cpu.bus.apu.cycles", 0, [](Cpu& c) { c.bus.apu.cycles = 40000; }},
      {"cpu.bus.apu.samples", 0, [](Cpu& c) { c.bus.apu.samples.resize(5000); }},
      {"cpu.bus.apu.cycles_per_sample", 0, [](Cpu& c) { c.bus.apu.cycles_per_sample = 0.0f; }},
      {"cpu.bus.apu.cycles_per_sample", 0, [](Cpu& c) { c.bus.apu.cycles_per_sample = NAN; }},
      {"cpu.bus.apu.sample_cycles", 0, [](Cpu& c) { c.bus.apu.sample_cycles = 1.0e9f; }},
  };
  const std::string dir = ::testing::TempDir();
  for (const BadField& c : cases) {
    SCOPED_TRACE(c.field);
    auto damaged = make_console(busy_image(c.mapper, 4));
    auto running = make_console(busy_image(c.mapper, 4));
    ASSERT_TRUE(damaged && running);
    run_frames(*damaged, 1);
    run_frames(*running, 2);
    c.damage(*damaged);
    // Named per process: test runs of other checkouts share the temporary folder.
    const std::string path = dir + "/varn_damaged_" + std::to_string(getpid()) + ".vrnst";
    ASSERT_FALSE(save_state_file(*damaged, path).has_value());
    const Bytes before = state_bytes(*running);
    auto failure = load_state_file(*running, path);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->rfind("Couldn't deserialize emu: ", 0), 0u) << *failure;
    EXPECT_NE(failure->find("`" + std::string(c.field) + "`"), std::string::npos) << *failure;
    EXPECT_EQ(state_bytes(*running), before);
    run_frames(*running, 1);
  }
}

}  // namespace
