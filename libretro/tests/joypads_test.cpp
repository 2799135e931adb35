// The controller ports, through our own libretro host: joypads with a 6502 program that echoes
// them, and the four-player adapters and the Zapper with the headless tests' port programs.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "libretro_host.h"
#include "test_support.h"

namespace {

TEST(LibretroCore, joypads_reach_both_ports_bit_by_bit) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  // Four ports of eight buttons (3 and 4 through a four-player adapter), described for the player.
  ASSERT_EQ(host.input_descriptors.size(), 32u);
  for (std::size_t i = 0; i < 32; ++i) {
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

// A port program of the headless tests, copied into `dir` with the battery bit set so that its
// PRG-RAM (where it reports) is the core's save RAM; "" when cc65 did not build them.
std::string port_program(const char* name, const TempDir& dir) {
  const std::string built = VARN_PORT_PROGRAMS_DIR;
  if (built.empty()) return "";
  std::vector<uint8_t> image = read_file(built + "/" + name + ".nes");
  if (image.size() < 16) return "";
  image[6] |= 0x02;
  const std::string copy = dir / (std::string(name) + ".nes");
  write_file(copy, image);
  return copy;
}

// The status the program left at $6000 through the test protocol (signature DE B0 61 at
// $6001): $00 a pass, a failing check's number, or -1 while it has not reported.
int reported_status(LibretroHost& host) {
  std::span<uint8_t> ram = host.memory(RETRO_MEMORY_SAVE_RAM);
  if (ram.size() < 4 || ram[1] != 0xDE || ram[2] != 0xB0 || ram[3] != 0x61) return -1;
  return ram[0] < 0x80 ? ram[0] : -1;
}

// Players 3 and 4 on libretro ports 3 and 4 reach the game through the adapter the option
// chooses; the programs check the Four Score's 24-bit reports with their signature, and the
// Famicom adapter's second data line, with A, B, Start and Right held by players 1 to 4.
TEST(LibretroCore, four_player_adapters_bring_players_three_and_four) {
  const struct {
    const char* program;
    const char* option;
    int status;  // 0: passed; else the check that must fail
  } cases[] = {
      {"four_score", "four_score", 0},
      {"four_score", "off", 1},
      {"famicom_four_players", "famicom", 0},
      {"famicom_four_players", "off", 3},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string image = port_program(c.program, dir);
    if (image.empty()) GTEST_SKIP() << "cc65 not installed: the port programs were not built";
    SCOPED_TRACE(std::string(c.program) + " with the option " + c.option);
    LibretroHost host(kCore);
    host.set_option("varn_four_players", c.option);
    ASSERT_TRUE(host.load_game(image));
    host.hold(0, {RETRO_DEVICE_ID_JOYPAD_A});
    host.hold(1, {RETRO_DEVICE_ID_JOYPAD_B});
    host.hold(2, {RETRO_DEVICE_ID_JOYPAD_START});
    host.hold(3, {RETRO_DEVICE_ID_JOYPAD_RIGHT});
    host.run(10);
    EXPECT_EQ(reported_status(host), c.status);
  }
}

// A light gun plugged into port 2 is the Zapper: the program sees light near its aim on a white
// picture, none on a black one, and the trigger. The front end's screen coordinates cover what
// it shows, so the middle of the screen is the picture's middle with or without the crop.
TEST(LibretroCore, a_light_gun_in_port_two_is_the_zapper) {
  TempDir dir;
  const std::string image = port_program("zapper", dir);
  if (image.empty()) GTEST_SKIP() << "cc65 not installed: the port programs were not built";
  const struct {
    bool plugged;
    LibretroHost::Aim aim;
    const char* overscan;
    int status;
  } cases[] = {
      {true, {0, 0, false, true}, "show", 0},
      {true, {0, 0, false, true}, "crop", 0},
      {true, {0, 0, false, false}, "show", 3},  // trigger released
      {false, {0, 0, false, true}, "show", 6},  // a joypad in port 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plugged ? "Zapper" : "joypad") + ", overscan " + c.overscan +
                 (c.aim.trigger ? ", trigger pulled" : ""));
    LibretroHost host(kCore);
    host.set_option("varn_overscan", c.overscan);
    if (c.plugged) host.set_port_device(1, RETRO_DEVICE_LIGHTGUN);
    ASSERT_TRUE(host.load_game(image));
    host.aim(c.aim);
    host.run(30);
    EXPECT_EQ(reported_status(host), c.status);
  }
}

}  // namespace
