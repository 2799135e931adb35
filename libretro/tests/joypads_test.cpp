// The two controller ports, through our own libretro host and a 6502 program that echoes them.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "libretro_host.h"
#include "test_support.h"

namespace {

TEST(LibretroCore, joypads_reach_both_ports_bit_by_bit) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  // Two ports of eight buttons, described for the player.
  ASSERT_EQ(host.input_descriptors.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(host.input_descriptors[i].port, i / 8);
    EXPECT_EQ(host.input_descriptors[i].device, unsigned(RETRO_DEVICE_JOYPAD));
  }
  const struct {
    unsigned id;
    uint8_t bit;
  } buttons[] = {
      {RETRO_DEVICE_ID_JOYPAD_A, 0x01},      {RETRO_DEVICE_ID_JOYPAD_B, 0x02},
      {RETRO_DEVICE_ID_JOYPAD_SELECT, 0x04}, {RETRO_DEVICE_ID_JOYPAD_START, 0x08},
      {RETRO_DEVICE_ID_JOYPAD_UP, 0x10},     {RETRO_DEVICE_ID_JOYPAD_DOWN, 0x20},
      {RETRO_DEVICE_ID_JOYPAD_LEFT, 0x40},   {RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x80},
  };
  std::span<uint8_t> battery = host.memory(RETRO_MEMORY_SAVE_RAM);
  for (const auto& b : buttons) {
    host.hold(0, {b.id});
    host.hold(1, {b.id, RETRO_DEVICE_ID_JOYPAD_X});  // X is not an NES button
    host.run(2);
    EXPECT_EQ(battery[0x10], b.bit) << "port 1, button " << b.id;
    EXPECT_EQ(battery[0x11], b.bit) << "port 2, button " << b.id;
  }
  host.hold(0,
            {RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_RIGHT});
  host.hold(1, {});
  host.run(2);
  EXPECT_EQ(battery[0x10], 0x89);
  EXPECT_EQ(battery[0x11], 0x00);
  // A port the front end unplugs reads as no buttons.
  host.set_port_device(0, RETRO_DEVICE_NONE);
  host.run(2);
  EXPECT_EQ(battery[0x10], 0x00);
  host.set_port_device(0, RETRO_DEVICE_JOYPAD);
  host.run(2);
  EXPECT_EQ(battery[0x10], 0x89);
}

// A front end may plug the ports before it loads the game.
TEST(LibretroCore, port_unplugged_before_the_game_loads_stays_empty) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  host.set_port_device(1, RETRO_DEVICE_NONE);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  host.hold(0, {RETRO_DEVICE_ID_JOYPAD_B});
  host.hold(1, {RETRO_DEVICE_ID_JOYPAD_B});
  host.run(2);
  std::span<uint8_t> battery = host.memory(RETRO_MEMORY_SAVE_RAM);
  EXPECT_EQ(battery[0x10], 0x02);
  EXPECT_EQ(battery[0x11], 0x00);

  // A core used again after retro_deinit starts with joypads in both ports.
  host.restart();
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  host.run(2);
  battery = host.memory(RETRO_MEMORY_SAVE_RAM);
  EXPECT_EQ(battery[0x10], 0x02);
  EXPECT_EQ(battery[0x11], 0x02);
}

}  // namespace
