// Loading, describing, resetting and stopping the core, as a front end drives it through our
// own small libretro host.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "libretro_host.h"
#include "test_support.h"

namespace {

// A copy of an image with an NES 2.0 header naming a television system (0 NTSC, 1 PAL,
// 2 World, 3 Dendy).
std::string with_timing(const std::string& rom, uint8_t timing, const TempDir& dir) {
  std::vector<uint8_t> image = read_file(rom);
  image[7] = uint8_t((image[7] & ~0x0C) | 0x08);
  image[12] = timing;
  const std::string path = dir / ("timing" + std::to_string(timing) + ".nes");
  write_file(path, image);
  return path;
}

TEST(LibretroCore, exports_every_entry_point_and_describes_itself) {
  LibretroHost host(kCore);
  ASSERT_EQ(host.error(), "");
  EXPECT_EQ(host.api.api_version(), unsigned(RETRO_API_VERSION));
  retro_system_info info = host.system_info();
  EXPECT_STREQ(info.library_name, "VARN");
  const std::string extensions = info.valid_extensions;
  EXPECT_NE(extensions.find("nes"), std::string::npos);
  EXPECT_NE(extensions.find("zip"), std::string::npos);
  // The core opens files and archives itself.
  EXPECT_TRUE(info.need_fullpath);
  EXPECT_TRUE(info.block_extract);

  // Nothing loaded: every call is harmless and reports nothing.
  host.run(1);
  EXPECT_EQ(host.api.serialize_size(), 0u);
  EXPECT_FALSE(host.unserialize(std::vector<uint8_t>(16, 0)));
  EXPECT_EQ(host.memory(RETRO_MEMORY_SYSTEM_RAM).size(), 0u);
  EXPECT_FALSE(host.api.load_game_special(0, nullptr, 0));
}

TEST(LibretroCore, refuses_what_is_not_a_game_and_stays_empty) {
  TempDir dir;
  const std::string text = dir / "notes.nes";
  write_file(text, {'h', 'e', 'l', 'l', 'o'});
  for (auto content : {LibretroHost::Content::Bytes, LibretroHost::Content::PathOnly}) {
    LibretroHost host(kCore);
    ASSERT_EQ(host.error(), "");
    EXPECT_FALSE(host.load_game(text, content));
    EXPECT_FALSE(host.load_game(dir / "absent.nes", LibretroHost::Content::PathOnly));
    ASSERT_FALSE(host.log.empty());
    host.run(1);
    EXPECT_EQ(host.pictures, 0u);
  }
}

TEST(LibretroCore, timing_follows_the_header_and_pixels_are_eight_to_seven) {
  REQUIRE_ROM(rom, "nes15-1.0.0/nes15-NTSC.nes");
  TempDir dir;
  // The header's system, and the region option that overrides it at load.
  const struct {
    uint8_t timing;
    const char* region_option;
    double fps;
    unsigned region;
  } cases[] = {
      {0, "auto", 60.0988, RETRO_REGION_NTSC}, {1, "auto", 50.007, RETRO_REGION_PAL},
      {2, "auto", 60.0988, RETRO_REGION_NTSC}, {3, "auto", 50.007, RETRO_REGION_PAL},
      {0, "pal", 50.007, RETRO_REGION_PAL},    {0, "dendy", 50.007, RETRO_REGION_PAL},
      {1, "ntsc", 60.0988, RETRO_REGION_NTSC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("timing " + std::to_string(c.timing) + ", option " + c.region_option);
    LibretroHost host(kCore);
    host.set_option("varn_region", c.region_option);
    ASSERT_TRUE(host.load_game(with_timing(rom, c.timing, dir)));
    EXPECT_EQ(host.pixel_format, RETRO_PIXEL_FORMAT_XRGB8888);
    retro_system_av_info av = host.av_info();
    EXPECT_NEAR(av.timing.fps, c.fps, 1e-4);
    EXPECT_EQ(av.timing.sample_rate, 44100.0);
    EXPECT_EQ(av.geometry.base_width, 256u);
    EXPECT_EQ(av.geometry.base_height, 240u);
    EXPECT_EQ(av.geometry.max_height, 240u);
    EXPECT_NEAR(av.geometry.aspect_ratio, 256.0 * 8 / 7 / 240, 1e-5);
    EXPECT_EQ(host.region(), c.region);
  }
}

// The battery program copies what it reads from $4016 / $4017 into $6010 / $6011 each frame: a
// raw cheat on the port makes every button read as pressed. Several codes may share an entry,
// a bad one is left out with a log line, and a reset or a disabled entry takes them away.
TEST(LibretroCore, cheats_change_what_the_game_reads) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  auto pads = [&] {
    host.run(2);
    std::span<uint8_t> battery = host.memory(RETRO_MEMORY_SAVE_RAM);
    return std::pair<int, int>(battery[0x10], battery[0x11]);
  };
  EXPECT_EQ(pads(), std::make_pair(0x00, 0x00));
  host.cheat_set(0, true, "4016:01");
  EXPECT_EQ(pads(), std::make_pair(0xFF, 0x00));
  host.cheat_set(1, true, "4017:01+NOTACODE+4016:00:99");
  EXPECT_EQ(pads(), std::make_pair(0xFF, 0xFF));
  std::size_t refused = 0;
  for (const auto& line : host.log) refused += line.find("NOTACODE") != std::string::npos;
  EXPECT_EQ(refused, 1u);
  host.cheat_set(0, false, "4016:01");
  EXPECT_EQ(pads(), std::make_pair(0x00, 0xFF));
  host.cheat_reset();
  EXPECT_EQ(pads(), std::make_pair(0x00, 0x00));
}

// A game that hits a JAM opcode stops; the front end keeps getting the last picture and the
// log says why, once.
TEST(LibretroCore, jammed_game_keeps_its_picture_and_says_so_once) {
  TempDir dir;
  std::vector<uint8_t> image = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  image.resize(16 + 0x8000, 0x02);  // PRG-ROM of JAM opcodes
  for (std::size_t v = 16 + 0x7FFA; v < 16 + 0x8000; v += 2) image[v + 1] = 0x80;  // vectors: $8002
  image.resize(16 + 0x8000 + 0x2000, 0);
  const std::string path = dir / "jam.nes";
  write_file(path, image);
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(path));
  host.run(5);
  EXPECT_EQ(host.pictures, 5u);
  std::size_t jam_lines = 0;
  for (const auto& line : host.log) jam_lines += line.find("System jammed!") != std::string::npos;
  EXPECT_EQ(jam_lines, 1u);
  EXPECT_TRUE(host.audio.empty());
}

TEST(LibretroCore, reset_restarts_the_game) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  host.run(5);
  std::span<uint8_t> battery = host.memory(RETRO_MEMORY_SAVE_RAM);
  ASSERT_EQ(battery[0], 1);
  host.reset();
  host.run(5);
  EXPECT_EQ(battery[0], 2);  // the reset vector ran again; battery RAM kept its count
}

}  // namespace
