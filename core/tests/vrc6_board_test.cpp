// VRC6 (mappers 24, 26): address lines, PRG and CHR banking, nametables from CIRAM or CHR-ROM,
// and the three sound channels.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mapper/vrc6.h"
#include "test_cart.h"

namespace {

// 256 KB PRG in 8 KB banks, 256 KB CHR in 1 KB banks.
Cart vrc6_cart(uint16_t mapper = 24) {
  return load_cart(TestImage{
      .mapper = mapper, .prg_banks = 16, .chr_banks = 32, .prg_unit = 0x2000, .chr_unit = 0x400});
}

VRC6& board_of(Cart& cart) {
  return static_cast<VRC6&>(*cart.mapper);
}

// The address of a VRC6a register on the given board: VRC6b crosses A0 and A1.
uint16_t reg(uint16_t mapper, uint16_t addr) {
  if (mapper == 24) return addr;
  return uint16_t((addr & ~3) | ((addr & 1) << 1) | ((addr >> 1) & 1));
}

void write_chr_registers(Cart& cart, uint16_t mapper, const std::array<uint8_t, 8>& r) {
  for (uint16_t i = 0; i < 8; ++i)
    cpu_write(cart, reg(mapper, uint16_t((i < 4 ? 0xD000 : 0xE000) + (i & 3))), r[i]);
}

TEST(VRC6, prg_pages_16k_at_8000_8k_at_c000_and_the_last_bank_fixed) {
  for (uint16_t mapper : {24, 26}) {
    SCOPED_TRACE(mapper);
    Cart cart = vrc6_cart(mapper);
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{0, 0, 0, 31}));
    cpu_write(cart, 0x8000, 0x03);
    cpu_write(cart, 0xCFFF, 0x25);  // 5 bits: bank 5
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{6, 7, 5, 31}));
    cpu_write(cart, 0x8FFF, 0x1F);  // 4 bits of 16 KB bank
    EXPECT_EQ(prg_8k_banks(cart), (std::array<int, 4>{30, 31, 5, 31}));
  }
}

TEST(VRC6, vrc6b_crosses_the_two_register_select_lines) {
  Cart a = vrc6_cart(24), b = vrc6_cart(26);
  cpu_write(a, 0x9002, 0x85);
  cpu_write(b, 0x9001, 0x85);
  EXPECT_TRUE(board_of(a).pulse1.enabled);
  EXPECT_TRUE(board_of(b).pulse1.enabled);
  EXPECT_EQ(board_of(b).pulse1.timer.period, 0x500);
  cpu_write(a, 0x9001, 0x34);
  cpu_write(b, 0x9002, 0x34);
  EXPECT_EQ(board_of(a).pulse1.timer.period, 0x534);
  EXPECT_EQ(board_of(b).pulse1.timer.period, 0x534);
  // IRQ control sits at $F001 on the VRC6a and at $F002 on the VRC6b.
  for (Cart* cart : {&a, &b}) {
    cpu_write(*cart, 0xF000, 0xFF);
    cpu_write(*cart, cart == &a ? 0xF001 : 0xF002, 0x06);
    cart->mapper->notify_cpu_cycle();
    EXPECT_TRUE(cart->mapper->poll_irq());
    cpu_write(*cart, cart == &a ? 0xF002 : 0xF001, 0x00);
    EXPECT_FALSE(cart->mapper->poll_irq());
  }
}

TEST(VRC6, chr_registers_decode_only_the_two_select_lines) {
  Cart cart = vrc6_cart();
  cpu_write(cart, 0xD004, 3);   // R0
  cpu_write(cart, 0xDFF5, 4);   // R1
  cpu_write(cart, 0xE00A, 9);   // R6
  cpu_write(cart, 0xEFFF, 11);  // R7
  EXPECT_EQ(chr_1k_banks(cart), (std::array<int, 8>{3, 4, 0, 0, 0, 0, 9, 11}));
}

TEST(VRC6, chr_modes_show_the_registers_as_1k_2k_or_mixed_pages) {
  struct Case {
    uint8_t b003;
    std::array<int, 8> banks;
  };
  const std::array<uint8_t, 8> r = {10, 20, 30, 40, 50, 60, 70, 80};
  const Case cases[] = {
      {0x00, {10, 20, 30, 40, 50, 60, 70, 80}},
      // 2 KB areas: each register in the first 1 KB, and with bit 5 its odd neighbour after.
      {0x01, {10, 10, 20, 20, 30, 30, 40, 40}},
      {0x21, {10, 11, 20, 21, 30, 31, 40, 41}},
      // Mixed: four 1 KB pages, then R4 and R5 as 2 KB areas.
      {0x02, {10, 20, 30, 40, 50, 50, 60, 60}},
      {0x23, {10, 20, 30, 40, 50, 51, 60, 61}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.b003));
    Cart cart = vrc6_cart();
    write_chr_registers(cart, 24, r);
    cpu_write(cart, 0xB003, c.b003);
    EXPECT_EQ(chr_1k_banks(cart), c.banks);
    // Later register writes go through the same mode.
    write_chr_registers(cart, 24, r);
    EXPECT_EQ(chr_1k_banks(cart), c.banks);
  }
}

TEST(VRC6, nametables_come_from_ciram_or_chr_rom_by_mode) {
  struct Case {
    uint8_t b003;
    std::vector<PpuPage> shown;
  };
  // R4-R7 = 12, 13, 14, 15 (bit 0 of 14 is 0, of 15 is 1).
  const PpuPage a = ram_page(0), b = ram_page(1);
  const Case cases[] = {
      {0x20, {a, b, a, b}},  // vertical
      {0x24, {a, a, b, b}},  // horizontal
      {0xA8, {a, a, a, a}},  // one-screen A (bit 7 is PRG-RAM enable)
      {0x2C, {b, b, b, b}},  // one-screen B
      {0x00, {a, a, b, b}},  // R6, R6, R7, R7 as CIRAM pages
      {0x01, {a, b, a, b}},  // R4, R5, R6, R7
      {0x30, {chr_bank(14), chr_bank(15), chr_bank(15), chr_bank(15)}},  // R6, R6|1, R7, R7|1
      {0x34, {chr_bank(14), chr_bank(15), chr_bank(15), chr_bank(15)}},  // R6, R7, R6|1, R7|1
      {0x38, {chr_bank(14), chr_bank(14), chr_bank(15), chr_bank(15)}},
      {0x3C, {chr_bank(15), chr_bank(15), chr_bank(15), chr_bank(15)}},
      {0x11, {chr_bank(12), chr_bank(13), chr_bank(14), chr_bank(15)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.b003));
    Cart cart = vrc6_cart();
    write_chr_registers(cart, 24, {0, 0, 0, 0, 12, 13, 14, 15});
    cpu_write(cart, 0xB003, c.b003);
    EXPECT_EQ(nametable_pages(cart), c.shown);
    // The cartridge's own window keeps a copy of the board window in use.
    const VRC6& board = board_of(cart);
    EXPECT_EQ(cart.cfg.ciram, (c.b003 & 0x10) ? board.vram_chrrom_banks : board.vram_ciram_banks);
  }
}

TEST(VRC6, chr_rom_nametables_follow_later_register_writes) {
  Cart cart = vrc6_cart();
  cpu_write(cart, 0xB003, 0x11);
  write_chr_registers(cart, 24, {0, 0, 0, 0, 4, 5, 6, 7});
  EXPECT_EQ(nametable_pages(cart),
            (std::vector<PpuPage>{chr_bank(4), chr_bank(5), chr_bank(6), chr_bank(7)}));
  cpu_write(cart, 0xE002, 20);
  EXPECT_EQ(nametable_pages(cart),
            (std::vector<PpuPage>{chr_bank(4), chr_bank(5), chr_bank(20), chr_bank(7)}));
}

// Runs pulse 1 with period 0 (one duty step per CPU cycle) for one 16-step cycle and counts the
// cycles its output is up.
int pulse_high_steps(uint8_t control) {
  Cart cart = vrc6_cart();
  cpu_write(cart, 0x9003, 0x00);
  cpu_write(cart, 0x9000, control);
  cpu_write(cart, 0x9001, 0x00);
  cpu_write(cart, 0x9002, 0x80);
  int high = 0;
  for (int cycle = 0; cycle < 16; ++cycle) {
    high += board_of(cart).pulse1.output() != 0;
    cart.mapper->run_sound(1);
  }
  return high;
}

TEST(VRC6, pulse_duty_takes_three_bits_for_eight_widths_of_sixteen_steps) {
  struct Case {
    uint8_t control;
    int high;
  };
  const Case cases[] = {{0x0F, 1},        {0x1F, 2},  {0x3F, 4},  {0x5F, 6},
                        {0x70 | 0x0F, 8}, {0x8F, 16}, {0xF5, 16}, {0x70, 0}};
  for (const Case& c : cases) EXPECT_EQ(pulse_high_steps(c.control), c.high) << int(c.control);
}

// CPU cycles between two duty steps of pulse 1.
int pulse_step_cycles(uint16_t period, uint8_t scale) {
  Cart cart = vrc6_cart();
  VRC6& board = board_of(cart);
  cpu_write(cart, 0x9003, scale);
  cpu_write(cart, 0x9001, uint8_t(period));
  cpu_write(cart, 0x9002, uint8_t(0x80 | (period >> 8)));
  auto next_step = [&] {
    uint8_t at = board.pulse1.duty_idx;
    int cycles = 0;
    while (board.pulse1.duty_idx == at && cycles < 10000) board.run_sound(1), ++cycles;
    return cycles;
  };
  next_step();
  return next_step();
}

TEST(VRC6, channels_step_every_period_plus_one_cycles_shifted_by_the_frequency_scale) {
  struct Case {
    uint16_t period;
    uint8_t scale;
    int cycles;
  };
  const Case cases[] = {
      {0x000, 0x00, 1},   {0x0FD, 0x00, 254}, {0x800, 0x00, 0x801},
      {0x800, 0x02, 129}, {0x800, 0x04, 9},   {0x800, 0x06, 9},  // bit 2 wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pulse_step_cycles(c.period, c.scale), c.cycles) << c.period << " " << int(c.scale);
  }
  // Clearing both scale bits restores the plain period.
  Cart cart = vrc6_cart();
  cpu_write(cart, 0x9003, 0x04);
  cpu_write(cart, 0x9003, 0x00);
  const VRC6& board = board_of(cart);
  EXPECT_EQ(board.pulse1.freq_shift, 0);
  EXPECT_EQ(board.pulse2.freq_shift, 0);
  EXPECT_EQ(board.sawtooth.freq_shift, 0);
}

// The sawtooth's output over one 14-step cycle with period 0.
std::vector<int> sawtooth_cycle(uint8_t rate) {
  Cart cart = vrc6_cart();
  cpu_write(cart, 0x9003, 0x00);
  cpu_write(cart, 0xB000, rate);
  cpu_write(cart, 0xB001, 0x00);
  cpu_write(cart, 0xB002, 0x80);
  std::vector<int> out;
  for (int cycle = 0; cycle < 14; ++cycle) {
    cart.mapper->run_sound(1);
    out.push_back(board_of(cart).sawtooth.output());
  }
  return out;
}

TEST(VRC6, sawtooth_adds_its_rate_every_second_step_and_restarts_after_fourteen) {
  EXPECT_EQ(sawtooth_cycle(42),
            (std::vector<int>{0, 5, 5, 10, 10, 15, 15, 21, 21, 26, 26, 31, 31, 0}));
  // 6 x 43 wraps the 8-bit accumulator to 2.
  const std::vector<int> wrapped = sawtooth_cycle(43);
  EXPECT_EQ(wrapped[9], (5 * 43) >> 3);
  EXPECT_EQ(wrapped[11], 0);
  EXPECT_EQ(sawtooth_cycle(0xC1), sawtooth_cycle(0x01));  // 6 bits of rate

  Cart cart = vrc6_cart();
  cpu_write(cart, 0x9003, 0x00);
  cpu_write(cart, 0xB000, 42);
  cpu_write(cart, 0xB002, 0x80);
  for (int i = 0; i < 5; ++i) cart.mapper->run_sound(1);
  ASSERT_NE(board_of(cart).sawtooth.output(), 0);
  cpu_write(cart, 0xB002, 0x00);
  EXPECT_EQ(board_of(cart).sawtooth.output(), 0);
  EXPECT_EQ(board_of(cart).sawtooth.duty, 0);
  EXPECT_EQ(board_of(cart).sawtooth.acc, 0);
}

TEST(VRC6, halt_freezes_the_channels_without_silencing_them) {
  Cart cart = vrc6_cart();
  VRC6& board = board_of(cart);
  EXPECT_TRUE(board.apu_halted);  // at power-on
  cpu_write(cart, 0x9003, 0x00);
  cpu_write(cart, 0x9000, 0x8A);  // pulse 1 constant 10
  cpu_write(cart, 0x9002, 0x80);
  cpu_write(cart, 0xA000, 0x07);  // pulse 2 volume 7, duty 1 of 16
  cpu_write(cart, 0xA002, 0x80);
  cpu_write(cart, 0xB000, 42);
  cpu_write(cart, 0xB002, 0x80);
  for (int i = 0; i < 4; ++i) board.run_sound(1);
  // Pulse 2 is past its one high step; the sawtooth is at 84 / 8.
  EXPECT_FLOAT_EQ(board.get_sample(), float(10 + 0 + 10) * 0.00752f);  // as the APU pulse
  cpu_write(cart, 0x9003, 0x01);
  const float frozen = board.get_sample();
  for (int i = 0; i < 100; ++i) board.run_sound(1);
  EXPECT_EQ(board.get_sample(), frozen);
  EXPECT_EQ(board.sawtooth.acc, 84);
}

TEST(VRC6, refuses_loaded_states_its_code_cannot_run) {
  Cart cart = vrc6_cart();
  auto refused = [&](auto damage) {
    VRC6 copy = board_of(cart);
    damage(copy);
    StateCheck check;
    copy.validate(check);
    return !check.ok();
  };
  EXPECT_FALSE(refused([](VRC6&) {}));
  EXPECT_TRUE(refused([](VRC6& b) { b.sawtooth.freq_shift = 200; }));
  EXPECT_TRUE(refused([](VRC6& b) { b.vram_chrrom_banks.bank_size_shift = 70; }));
  EXPECT_TRUE(refused([](VRC6& b) { b.vram_ciram_banks.bankings.resize(2); }));
  EXPECT_TRUE(refused([](VRC6& b) { b.mapper = 25; }));
}

}  // namespace
