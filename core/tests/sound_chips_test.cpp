// The cartridge sound chips as components: the 5B's envelope shapes and noise sequence, the
// Namco 163's channel rotation, and the MMC5's PCM channel on the bus (its read mode watches the
// CPU's PRG reads).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bus/bus.h"
#include "mapper/mmc5.h"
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

}  // namespace
