// The cartridge sound chips as components: the 5B's envelope shapes and noise sequence, the
// Namco 163's channel rotation, and the MMC5's PCM channel on the bus (its read mode watches the
// CPU's PRG reads).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "apu/expansion_mix.h"
#include "bus/bus.h"
#include "mapper/fm_vrc7.h"
#include "mapper/mmc5.h"
#include "mapper/namco129_163.h"
#include "mapper/psg_sunsoft_5b.h"
#include "mapper/wavetable_n163.h"
#include "test_cart.h"

namespace {

void write_psg(PsgSunsoft5B& psg, uint8_t reg, uint8_t value) {
  psg.write_select(reg);
  psg.write_data(value);
}

// Channel A sounding at a fixed volume, for the levels an envelope should reach: 15 (the
// envelope's top, 31) or 0.
float fixed_level(uint8_t volume) {
  PsgSunsoft5B psg;
  write_psg(psg, 7, 0x3F);
  write_psg(psg, 8, volume);
  return psg.output();
}

// Each shape as its first three ramps: D falls 31 to 0, U rises 0 to 31, and 0 / 1 hold the
// bottom / the top. Checked at each ramp's first and last step, with the envelope stepping once
// every 16 cycles (period 1).
TEST(Sunsoft5B, envelope_shapes_follow_their_four_bits) {
  const char* const kShapes[16] = {"D00", "D00", "D00", "D00", "U00", "U00", "U00", "U00",
                                   "DDD", "D00", "DUD", "D11", "UUU", "U11", "UDU", "U00"};
  const float top = fixed_level(15), bottom = fixed_level(0);
  ASSERT_GT(top, bottom);
  for (uint8_t shape = 0; shape < 16; ++shape) {
    PsgSunsoft5B psg;
    write_psg(psg, 7, 0x3F);  // tone and noise off: the channel shows its level
    write_psg(psg, 8, 0x10);
    write_psg(psg, 11, 1);
    write_psg(psg, 13, shape);
    for (int ramp = 0; ramp < 3; ++ramp) {
      const char kind = kShapes[shape][ramp];
      const float first = kind == 'D' || kind == '1' ? top : bottom;
      const float last = kind == 'U' || kind == '1' ? top : bottom;
      SCOPED_TRACE("shape " + std::to_string(shape) + ", ramp " + std::to_string(ramp));
      EXPECT_EQ(psg.output(), first);
      psg.run(31 * 16);
      EXPECT_EQ(psg.output(), last);
      psg.run(16);
    }
  }
}

// Fixed levels through the board's amplifier, as DC (tones and noise off), against one channel at
// volume 12: the levels measured on hardware, where loud sums are compressed, within 0.5 dB.
TEST(Sunsoft5B, loud_sums_compress_as_measured) {
  const struct {
    uint8_t a, b, c;
    double db;
  } kMeasured[] = {{7, 0, 0, -15.4}, {9, 0, 0, -9.3},   {11, 0, 0, -3.1},
                   {13, 0, 0, 2.9},  {14, 0, 0, 5.9},   {15, 0, 0, 7.8},
                   {15, 10, 8, 8.5}, {15, 15, 3, 10.0}, {15, 15, 15, 10.9}};
  const auto level = [](uint8_t a, uint8_t b, uint8_t c) {
    PsgSunsoft5B psg;
    write_psg(psg, 7, 0x3F);
    write_psg(psg, 8, a);
    write_psg(psg, 9, b);
    write_psg(psg, 10, c);
    return double(psg.output());
  };
  const double reference = level(12, 0, 0);
  for (const auto& m : kMeasured) {
    EXPECT_NEAR(20 * std::log10(level(m.a, m.b, m.c) / reference), m.db, 0.5)
        << int(m.a) << "," << int(m.b) << "," << int(m.c);
  }
}

// A shape write restarts the envelope wherever it was.
TEST(Sunsoft5B, shape_write_restarts_the_envelope) {
  PsgSunsoft5B psg;
  write_psg(psg, 7, 0x3F);
  write_psg(psg, 8, 0x10);
  write_psg(psg, 11, 1);
  write_psg(psg, 13, 0x00);
  psg.run(40 * 16);  // fallen to 0 and held
  EXPECT_EQ(psg.output(), fixed_level(0));
  write_psg(psg, 13, 0x00);
  EXPECT_EQ(psg.output(), fixed_level(15));
}

// The 17-bit shift register with taps at bits 16 and 13 runs through every non-zero state:
// 131,071 noise bits before it repeats. At period 1 a bit takes 32 cycles.
TEST(Sunsoft5B, noise_repeats_after_131071_bits) {
  PsgSunsoft5B psg;
  write_psg(psg, 6, 1);
  const uint32_t start = psg.noise_shift;
  uint32_t bits = 0;
  do {
    psg.run(32);
    ++bits;
  } while (psg.noise_shift != start && bits <= 200000);
  EXPECT_EQ(bits, 131071u);
}

// A select byte with its upper nibble set keeps $E000 writes out.
TEST(Sunsoft5B, select_with_upper_nibble_ignores_data) {
  PsgSunsoft5B psg;
  psg.write_select(0x18);
  psg.write_data(0x0F);
  EXPECT_EQ(psg.regs[8], 0);
  psg.write_select(0x08);
  psg.write_data(0x0F);
  EXPECT_EQ(psg.regs[8], 0x0F);
}

// The chip updates one channel every 15 cycles, from channel 8 down through the channels in use:
// with two in use, each advances its phase by its frequency every 30 cycles.
TEST(Namco163, channels_in_use_take_turns_every_15_cycles) {
  WavetableN163 chip;
  chip.ram[0x7F] = 0x1F;  // two channels, channel 8 at volume 15
  chip.ram[0x78] = 0x10;  // channel 8: frequency $10, 256 samples
  chip.ram[0x70] = 0x03;  // channel 7: frequency $03, 256 samples
  chip.ram[0x08] = 0x11;  // channel 6, not in use
  chip.run(15);
  EXPECT_EQ(chip.ram[0x79], 0x10);
  EXPECT_EQ(chip.ram[0x71], 0x00);
  chip.run(15);
  EXPECT_EQ(chip.ram[0x71], 0x03);
  chip.run(30 * 9 + 14);
  EXPECT_EQ(chip.ram[0x79], 0xA0);
  EXPECT_EQ(chip.ram[0x71], 0x1E);
  EXPECT_EQ(chip.ram[0x69], 0x00);
  // Down to one channel while channel 7 is next: the rotation goes back to channel 8.
  chip.ram[0x7F] = 0x0F;
  chip.run(1 + 15);
  EXPECT_EQ(chip.ram[0x79], 0xC0);
  EXPECT_EQ(chip.ram[0x71], 0x1E);
}

// The output is the mean of the channels in use: a full-scale channel alone or beside a silent
// one gives the level or half of it.
TEST(Namco163, output_is_the_mean_of_the_channels_in_use) {
  WavetableN163 chip;
  chip.ram[0x00] = 0xFF;  // samples 0 and 1 at 15
  chip.ram[0x7F] = 0x0F;  // one channel, volume 15, wave of 256 samples from sample 0
  chip.run(15);
  EXPECT_EQ(chip.output(), 7.0f * 15);
  chip.ram[0x7F] = 0x1F;  // two; channel 7 (volume 0) is updated next
  chip.run(15);
  EXPECT_EQ(chip.output(), 7.0f * 15 / 2);
}

// The board's level follows the cartridge's resistor as NES 2.0 submappers 3-5 name it; other
// submappers get the common +11 dB. One full-volume channel against the APU pulse's swing (0.1128).
TEST(Namco163, the_submapper_sets_the_level) {
  const struct {
    uint8_t submapper;
    double db;
  } kLevels[] = {{0, 11.0}, {1, 11.0}, {3, 12.0}, {4, 16.5}, {5, 18.75}};
  for (const auto& level : kLevels) {
    Cart cart = load_cart(TestImage{.mapper = 19, .nes2 = true, .submapper = level.submapper});
    cpu_write(cart, 0xE000, 0x00);  // sound on
    cpu_write(cart, 0xF800, 0x80);
    for (int i = 0; i < 0x7F; ++i) cpu_write(cart, 0x4800, i < 4 ? 0xFF : 0x00);
    cpu_write(cart, 0x4800, 0x0F);  // $7F: one channel, volume 15; 256 samples from sample 0
    for (int i = 0; i < 15; ++i) cart.mapper->run_sound(1);
    const float high = cart.mapper->get_sample();  // sample 0: (15 - 8) x 15
    const double swing = double(high) * 225 / 105;
    EXPECT_NEAR(20 * std::log10(swing / 0.1128), level.db, 0.01) << int(level.submapper);
  }
}

struct PcmBus {
  Bus bus;
  Cart& cart() { return bus.checked_cart(); }
  PcmMMC5& pcm() { return static_cast<MMC5&>(*cart().mapper).pcm; }
};

// $8000 and $C000 both show PRG bank 0 at power-up; its first bytes are $42, $00, $17.
PcmBus pcm_bus() {
  auto cart = std::make_unique<Cart>(load_cart(TestImage{.mapper = 5, .prg_banks = 8}));
  cart->prg[0] = 0x42, cart->prg[1] = 0x00, cart->prg[2] = 0x17;
  return PcmBus{Bus(std::move(cart))};
}

// Write mode: a non-zero byte sets the level, $00 leaves it and trips the IRQ, which reaches the
// line only while enabled; reading $5010 reports and clears it.
TEST(Mmc5Pcm, write_mode_sets_the_level_and_zero_trips_the_irq) {
  PcmBus p = pcm_bus();
  p.bus.write(0x5011, 0x80);
  EXPECT_EQ(p.pcm().level, 0x80);
  p.bus.write(0x5011, 0x00);
  EXPECT_EQ(p.pcm().level, 0x80);
  EXPECT_FALSE(p.bus.irq_level());
  p.bus.write(0x5010, 0x80);
  EXPECT_TRUE(p.bus.irq_level());
  EXPECT_EQ(p.bus.read(0x5010) & 0x80, 0x80);
  EXPECT_FALSE(p.bus.irq_level());
  EXPECT_EQ(p.bus.read(0x5010) & 0x80, 0x00);
  // In read mode $5011 writes are ignored.
  p.bus.write(0x5010, 0x01);
  p.bus.write(0x5011, 0x33);
  EXPECT_EQ(p.pcm().level, 0x80);
}

// Read mode: CPU reads of $8000-$BFFF copy their byte into the level ($00 trips the IRQ
// instead); reads from $C000 up do not.
TEST(Mmc5Pcm, read_mode_takes_the_bytes_the_cpu_reads_below_c000) {
  PcmBus p = pcm_bus();
  p.bus.write(0x5010, 0x81);
  EXPECT_EQ(p.bus.read(0x8000), 0x42);
  EXPECT_EQ(p.pcm().level, 0x42);
  EXPECT_EQ(p.bus.read(0xC002), 0x17);
  EXPECT_EQ(p.pcm().level, 0x42);
  EXPECT_FALSE(p.bus.irq_level());
  p.bus.read(0x8001);
  EXPECT_EQ(p.pcm().level, 0x42);
  EXPECT_TRUE(p.bus.irq_level());
  p.bus.read(0x8002);
  EXPECT_EQ(p.pcm().level, 0x17);
  EXPECT_FALSE(p.bus.irq_level());
}

void write_fm(FmVRC7& fm, uint8_t reg, uint8_t value) {
  fm.write_address(reg);
  fm.write_data(value);
}

// Channel 0 with the custom instrument: a sustained carrier that attacks at once and holds at
// full level, releasing at `release`; F-number 0 and block 0 (no key-rate share), key on.
FmVRC7 held_note(uint8_t release) {
  FmVRC7 fm;
  write_fm(fm, 0x01, 0x20);
  write_fm(fm, 0x05, 0xF0);
  write_fm(fm, 0x07, release);
  write_fm(fm, 0x20, 0x10);
  fm.run(36 * 8);
  return fm;
}

// Samples (of 49,716 a second) until the carrier's attenuation has fallen from 0 to the point
// where it is taken as silent (124 of 127 steps).
int samples_to_silence(FmVRC7& fm) {
  int samples = 0;
  while (fm.slots[1].level < 124 && samples < 2'000'000) {
    fm.run(FmVRC7::kCpuCyclesPerSample);
    ++samples;
  }
  return samples;
}

// A full 127-step sweep takes 20,927 ms at rate 1 and half as long at each rate above, down to
// 1.28 ms at 15 (where two steps come every sample); the release of a sustained note runs at its
// release rate.
TEST(Vrc7Fm, release_takes_the_rate_tables_time) {
  const double kSweepMs[16] = {0,   20927, 10463, 5232, 2616, 1308, 654,  327,
                               163, 81.7,  40.9,  20.4, 10.2, 5.11, 2.55, 1.28};
  for (uint8_t rate = 1; rate < 16; ++rate) {
    FmVRC7 fm = held_note(rate);
    ASSERT_EQ(fm.slots[1].level, 0) << "rate " << int(rate);
    write_fm(fm, 0x20, 0x00);
    const double ms = samples_to_silence(fm) * 1000.0 / 49715.9;
    const double expected = kSweepMs[rate] * 124 / 127;
    EXPECT_NEAR(ms, expected, expected * 0.03 + 0.05) << "rate " << int(rate);
  }
}

// The VRC7's mix gain rests on the RMS of its level-test tone as this model makes it: the custom
// "pseudo-square" instrument at full volume, F-number 290, block 4, measured over a second once
// the attack is over.
TEST(Vrc7Fm, level_test_tone_has_the_rms_its_mix_gain_assumes) {
  FmVRC7 fm;
  const uint8_t kWrites[][2] = {{0x00, 0x22}, {0x01, 0x21}, {0x02, 0x20}, {0x03, 0x07},
                                {0x04, 0xF0}, {0x05, 0xF0}, {0x06, 0x0F}, {0x07, 0x0F},
                                {0x30, 0x00}, {0x10, 0x22}, {0x20, 0x19}};
  for (const auto& w : kWrites) write_fm(fm, w[0], w[1]);
  fm.run(36 * 5000);
  double sum = 0, squares = 0;
  constexpr int kSamples = 49716;
  for (int i = 0; i < kSamples; ++i) {
    fm.run(FmVRC7::kCpuCyclesPerSample);
    sum += fm.current_sum;
    squares += double(fm.current_sum) * fm.current_sum;
  }
  const double mean = sum / kSamples;
  const double rms = std::sqrt(squares / kSamples - mean * mean);
  EXPECT_NEAR(rms, expansion_mix::kVrc7TestToneRms, expansion_mix::kVrc7TestToneRms * 0.01);
}

// Test register bit 2 holds every phase at 0, which silences the chip (its output stands still)
// while the envelopes run on; clearing it lets the note sound again.
TEST(Vrc7Fm, test_bit_2_holds_the_phases) {
  FmVRC7 fm = held_note(0x0F);
  write_fm(fm, 0x10, 0x22);  // F-number 290: a tone to hear
  write_fm(fm, 0x20, 0x19);
  const auto spread = [&fm] {
    int lo = 10000, hi = -10000;
    for (int i = 0; i < 400; ++i) {
      fm.run(FmVRC7::kCpuCyclesPerSample);
      lo = std::min<int>(lo, fm.current_sum);
      hi = std::max<int>(hi, fm.current_sum);
    }
    return hi - lo;
  };
  EXPECT_GT(spread(), 200);
  write_fm(fm, 0x0F, 0x04);
  EXPECT_EQ(spread(), 0);
  write_fm(fm, 0x0F, 0x00);
  EXPECT_GT(spread(), 200);
}

// A key-on over a sounding note first fades it out at rate 12 (about 500 samples from full
// level), then attacks with the phase at 0; over a silent note it attacks at once.
TEST(Vrc7Fm, key_on_over_a_sounding_note_damps_it_first) {
  FmVRC7 fm = held_note(0x0F);
  write_fm(fm, 0x20, 0x00);
  write_fm(fm, 0x20, 0x10);
  EXPECT_EQ(fm.slots[1].stage, FmVRC7::Slot::Stage::Damp);
  int samples = 0;
  while (fm.slots[1].stage == FmVRC7::Slot::Stage::Damp && samples < 5000) {
    fm.run(FmVRC7::kCpuCyclesPerSample);
    ++samples;
  }
  EXPECT_NEAR(samples, 496, 16);
  FmVRC7 silent;
  write_fm(silent, 0x20, 0x10);
  EXPECT_EQ(silent.slots[1].stage, FmVRC7::Slot::Stage::Attack);
}

}  // namespace
