// The core as a front end drives it, through our own small libretro host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "libretro_host.h"
#include "test_support.h"

namespace {

const std::string kCore = VARN_LIBRETRO_CORE;
const std::string kHeadless = VARN_HEADLESS;
const std::string kBatteryProgram = VARN_BATTERY_PADS_IMAGE;

#define REQUIRE_ROM(var, relative)                         \
  const std::string var = testrom(relative);               \
  if (var.empty())                                         \
  GTEST_SKIP() << "test ROM " << relative << " not found " \
               << "(VARN_TESTROMS names the folder)"

#define REQUIRE_BATTERY_PROGRAM()                                         \
  if (kBatteryProgram.empty())                                            \
  GTEST_SKIP() << "cc65 (ca65, ld65) not installed: the battery program " \
                  "was not assembled"

// The picture varn-headless saves after `frames` frames, as XRGB words.
PngPicture headless_picture(const std::string& rom, unsigned frames, const TempDir& dir) {
  const std::string png = dir / "headless.png";
  const std::string cmd = quoted(kHeadless) + " --frames " + std::to_string(frames) +
                          " --screenshot " + quoted(png) + " " + quoted(rom) + " >/dev/null";
  EXPECT_EQ(run_command(cmd), 0) << cmd;
  return read_png_xrgb(png);
}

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
  const struct {
    uint8_t timing;
    double fps;
    unsigned region;
  } cases[] = {
      {0, 60.0988, RETRO_REGION_NTSC},
      {1, 50.007, RETRO_REGION_PAL},
      {2, 60.0988, RETRO_REGION_NTSC},
      {3, 50.007, RETRO_REGION_PAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("timing " + std::to_string(c.timing));
    LibretroHost host(kCore);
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

// The same picture as varn-headless at the same frame, for games on several boards, whether the
// front end hands over the bytes or only the path.
TEST(LibretroCore, picture_equals_the_headless_screenshot) {
  const struct {
    const char* rom;
    unsigned frames;
  } cases[] = {
      {"nes15-1.0.0/nes15-NTSC.nes", 120},      // NROM
      {"stomper/smwstomp.nes", 300},            // MMC3
      {"spritecans-2011/spritecans.nes", 200},  // sprites in motion
      {"instr_test-v5/official_only.nes", 90},  // MMC1, text
  };
  if (testrom_folder().empty()) GTEST_SKIP() << "test-ROM folder not found (VARN_TESTROMS)";
  TempDir dir;
  for (const auto& c : cases) {
    const std::string rom = testrom(c.rom);
    if (rom.empty()) continue;
    for (auto content : {LibretroHost::Content::Bytes, LibretroHost::Content::PathOnly}) {
      SCOPED_TRACE(std::string(c.rom) +
                   (content == LibretroHost::Content::Bytes ? " (bytes)" : " (path)"));
      LibretroHost host(kCore);
      ASSERT_TRUE(host.load_game(rom, content));
      host.run(c.frames);
      EXPECT_EQ(host.pictures, c.frames);
      PngPicture expected = headless_picture(rom, c.frames, dir);
      ASSERT_EQ(expected.width, 256u);
      ASSERT_EQ(host.width, 256u);
      ASSERT_EQ(host.height, 240u);
      EXPECT_EQ(picture_hash(host.picture), picture_hash(expected.pixels));
      EXPECT_TRUE(host.picture == expected.pixels);
    }
  }
}

TEST(LibretroCore, zip_archive_opens_from_its_first_entry) {
  REQUIRE_ROM(rom, "nes15-1.0.0/nes15-NTSC.nes");
  TempDir dir;
  // Named .nes although it is an archive: the contents decide.
  const std::string archive = dir / "game.nes";
  write_zip(archive, "inner.nes", read_file(rom));
  PngPicture expected = headless_picture(rom, 60, dir);
  for (auto content : {LibretroHost::Content::Bytes, LibretroHost::Content::PathOnly}) {
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(archive, content));
    host.run(60);
    EXPECT_TRUE(host.picture == expected.pixels);
  }
}

TEST(LibretroCore, overscan_option_crops_eight_lines_top_and_bottom) {
  REQUIRE_ROM(rom, "nes15-1.0.0/nes15-NTSC.nes");
  LibretroHost host(kCore);
  ASSERT_TRUE(host.options_v2);
  ASSERT_TRUE(host.load_game(rom));
  host.run(100);
  const std::vector<uint32_t> full = host.picture;
  ASSERT_EQ(host.height, 240u);

  // Changed while the game runs: the next picture is cropped and the new shape announced.
  host.set_option("varn_overscan", "crop");
  host.run(1);
  ASSERT_EQ(host.height, 224u);
  ASSERT_EQ(host.geometry_changes.size(), 1u);
  EXPECT_EQ(host.geometry_changes[0].base_height, 224u);
  EXPECT_NEAR(host.geometry_changes[0].aspect_ratio, 256.0 * 8 / 7 / 224, 1e-5);
  EXPECT_EQ(host.av_info().geometry.base_height, 224u);
  // nes15 holds still: the cropped picture is the middle 224 lines of the full one.
  std::vector<uint32_t> middle(full.begin() + 8 * 256, full.begin() + 232 * 256);
  EXPECT_TRUE(host.picture == middle);

  host.set_option("varn_overscan", "show");
  host.run(1);
  EXPECT_EQ(host.height, 240u);
  EXPECT_EQ(host.geometry_changes.size(), 2u);
  EXPECT_TRUE(host.picture == full);
}

TEST(LibretroCore, options_are_declared_in_both_forms_with_varn_keys) {
  const std::set<std::string> wanted = {"varn_region", "varn_sprite_limit", "varn_overscan",
                                        "varn_palette"};
  for (unsigned version : {0u, 1u, 2u}) {
    SCOPED_TRACE("options version " + std::to_string(version));
    LibretroHost host(kCore, version);
    ASSERT_EQ(host.error(), "");
    EXPECT_EQ(host.options_v2, version >= 2);
    EXPECT_EQ(std::set<std::string>(host.option_keys.begin(), host.option_keys.end()), wanted);
    EXPECT_EQ(host.option_keys.size(), wanted.size());
    EXPECT_EQ(host.option_values["varn_sprite_limit"],
              (std::vector<std::string>{"unlimited", "8"}));
    EXPECT_EQ(host.option_values["varn_overscan"], (std::vector<std::string>{"show", "crop"}));
    EXPECT_EQ(host.option_values["varn_region"].front(), "auto");
    EXPECT_EQ(host.option_values["varn_palette"].front(), "builtin");
  }
}

// By frame 600 spritecans has more than 8 sprites on some lines: with the limit fewer show. The
// default is the console's own (no limit), as varn-headless runs.
TEST(LibretroCore, sprite_limit_option_reaches_the_console) {
  REQUIRE_ROM(rom, "spritecans-2011/spritecans.nes");
  auto picture_with = [&](const char* limit, bool unknown_answer) {
    LibretroHost host(kCore);
    host.set_option("varn_sprite_limit", unknown_answer ? "seventeen" : limit);
    EXPECT_TRUE(host.load_game(rom));
    host.run(600);
    return host.picture;
  };
  TempDir dir;
  PngPicture headless = headless_picture(rom, 600, dir);
  EXPECT_TRUE(picture_with("unlimited", false) == headless.pixels);
  // A value the core does not know keeps the default.
  EXPECT_TRUE(picture_with("", true) == headless.pixels);
  EXPECT_FALSE(picture_with("8", false) == headless.pixels);
}

TEST(LibretroCore, sound_is_the_mono_mix_on_both_channels) {
  REQUIRE_ROM(rom, "stomper/smwstomp.nes");
  TempDir dir;
  constexpr unsigned kFrames = 240;
  const std::string wav = dir / "sound.wav";
  ASSERT_EQ(run_command(quoted(kHeadless) + " --frames " + std::to_string(kFrames) + " --audio " +
                        quoted(wav) + " " + quoted(rom) + " >/dev/null"),
            0);
  const std::vector<float> mono = read_wav_f32(wav);
  ASSERT_FALSE(mono.empty());

  for (std::size_t batch_limit : {std::size_t(0), std::size_t(100)}) {
    SCOPED_TRACE("front end takes at most " + std::to_string(batch_limit) + " frames per call");
    LibretroHost host(kCore);
    host.limit_audio_batch(batch_limit);
    ASSERT_TRUE(host.load_game(rom));
    host.run(kFrames);
    ASSERT_EQ(host.audio.size(), 2 * mono.size());
    std::size_t mismatches = 0, loud = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
      const int16_t left = host.audio[2 * i], right = host.audio[2 * i + 1];
      const double want = std::clamp(double(mono[i]), -1.0, 1.0) * 32767.0;
      if (left != right || std::abs(left - want) > 1.0) ++mismatches;
      if (std::abs(left) > 1000) ++loud;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(loud, 0u) << "the game's music should be heard";
    // About 44,100 / 60.0988 = 734 frames of sound per picture.
    for (std::size_t f = 1; f < host.audio_per_run.size(); ++f) {
      EXPECT_NEAR(double(host.audio_per_run[f]), 44100.0 / 60.0988, 2.0) << "frame " << f;
    }
  }
}

// A state saved mid-game and loaded later gives the same pictures as the uninterrupted run.
TEST(LibretroCore, state_round_trip_gives_the_same_frames) {
  const char* roms[] = {"stomper/smwstomp.nes", "spritecans-2011/spritecans.nes",
                        "instr_test-v5/official_only.nes"};
  if (testrom_folder().empty()) GTEST_SKIP() << "test-ROM folder not found (VARN_TESTROMS)";
  for (const char* relative : roms) {
    const std::string rom = testrom(relative);
    if (rom.empty()) continue;
    SCOPED_TRACE(relative);
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(rom));
    const std::size_t size = host.api.serialize_size();
    host.run(97);
    std::vector<uint8_t> state = host.serialize();
    ASSERT_EQ(state.size(), size);
    host.run(60);
    const uint64_t uninterrupted = picture_hash(host.picture);
    // The size asked for stays the same as the game runs, for rewind and netplay buffers.
    EXPECT_EQ(host.api.serialize_size(), size);

    ASSERT_TRUE(host.unserialize(state));
    host.run(60);
    EXPECT_EQ(picture_hash(host.picture), uninterrupted);
  }
}

TEST(LibretroCore, state_round_trip_in_a_fresh_core_and_with_a_short_buffer) {
  REQUIRE_ROM(rom, "stomper/smwstomp.nes");
  std::vector<uint8_t> state;
  uint64_t uninterrupted = 0;
  {
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(rom));
    host.run(150);
    state = host.serialize();
    ASSERT_FALSE(state.empty());
    // A buffer shorter than the size asked for is refused, and left as it was.
    std::vector<uint8_t> short_buffer(state.size() - 1, 0xEE);
    EXPECT_FALSE(host.api.serialize(short_buffer.data(), short_buffer.size()));
    EXPECT_EQ(short_buffer, std::vector<uint8_t>(state.size() - 1, 0xEE));
    host.run(60);
    uninterrupted = picture_hash(host.picture);
  }
  LibretroHost fresh(kCore);
  ASSERT_TRUE(fresh.load_game(rom));
  fresh.run(3);
  ASSERT_TRUE(fresh.unserialize(state));
  fresh.run(60);
  EXPECT_EQ(picture_hash(fresh.picture), uninterrupted);
}

// A state of another game, or damaged bytes, are refused and the running game goes on as if
// nothing had been tried.
TEST(LibretroCore, foreign_or_damaged_state_is_refused_and_the_game_untouched) {
  REQUIRE_ROM(nrom, "nes15-1.0.0/nes15-NTSC.nes");
  REQUIRE_ROM(mmc3, "stomper/smwstomp.nes");
  std::vector<uint8_t> foreign;
  {
    LibretroHost other(kCore);
    ASSERT_TRUE(other.load_game(nrom));
    other.run(30);
    foreign = other.serialize();
    ASSERT_FALSE(foreign.empty());
  }
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(mmc3));
  host.run(100);
  const std::vector<uint8_t> before = host.serialize();
  // Cut inside the document, not in the zero padding behind it.
  const auto document_end =
      std::find_if(before.rbegin(), before.rend(), [](uint8_t b) { return b != 0; });
  const std::size_t document_size = std::size_t(before.rend() - document_end);
  std::vector<uint8_t> truncated(before.begin(),
                                 before.begin() + std::ptrdiff_t(document_size / 2));
  std::vector<uint8_t> text(before.size(), 'x');
  for (const auto* bad : {&foreign, &truncated, &text}) {
    host.log.clear();
    EXPECT_FALSE(host.unserialize(*bad));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_NE(host.log[0].find("Couldn't deserialize emu: "), std::string::npos) << host.log[0];
    EXPECT_EQ(host.serialize(), before);
  }
  EXPECT_NE(host.log[0].find("incompatible version"), std::string::npos) << host.log[0];
}

// The same board and ROM sizes but another amount of PRG-RAM: the front end holds the battery
// RAM at its address and size, so such a state is refused too.
TEST(LibretroCore, state_with_another_prg_ram_size_is_refused) {
  REQUIRE_BATTERY_PROGRAM();
  TempDir dir;
  std::vector<uint8_t> image = read_file(kBatteryProgram);
  image[8] = 2;  // 16 KB of PRG-RAM
  const std::string bigger = dir / "bigger.nes";
  write_file(bigger, image);
  std::vector<uint8_t> state;
  {
    LibretroHost other(kCore);
    ASSERT_TRUE(other.load_game(bigger));
    ASSERT_EQ(other.memory(RETRO_MEMORY_SAVE_RAM).size(), 16384u);
    other.run(5);
    state = other.serialize();
  }
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  host.run(5);
  const std::vector<uint8_t> before = host.serialize();
  EXPECT_FALSE(host.unserialize(state));
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_NE(host.log[0].find("PRG-RAM is 16384 bytes"), std::string::npos) << host.log[0];
  EXPECT_EQ(host.serialize(), before);
  EXPECT_EQ(host.memory(RETRO_MEMORY_SAVE_RAM).size(), 8192u);
}

TEST(LibretroCore, battery_ram_and_work_ram_hold_what_the_game_wrote) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  std::span<uint8_t> battery = host.memory(RETRO_MEMORY_SAVE_RAM);
  std::span<uint8_t> work = host.memory(RETRO_MEMORY_SYSTEM_RAM);
  ASSERT_EQ(battery.size(), 8192u);
  ASSERT_EQ(work.size(), 2048u);
  // A front end restores its save file into the memory before the first frame: the program's
  // power-up counter goes on from the restored value.
  battery[0] = 41;
  host.run(10);
  EXPECT_EQ(battery[0], 42);
  EXPECT_EQ(std::string(battery.begin() + 1, battery.begin() + 5), "VARN");
  EXPECT_EQ(work[0x10], 0x5A);
  EXPECT_GE(battery[0x12], 8);  // frames counted by the program's NMI

  // The memory map shows the same memories where the CPU sees them.
  ASSERT_EQ(host.memory_map.size(), 2u);
  EXPECT_EQ(host.memory_map[0].ptr, work.data());
  EXPECT_EQ(host.memory_map[0].start, 0x0000u);
  EXPECT_EQ(host.memory_map[0].len, 0x800u);
  EXPECT_TRUE(host.memory_map[0].flags & RETRO_MEMDESC_SYSTEM_RAM);
  EXPECT_EQ(host.memory_map[1].ptr, battery.data());
  EXPECT_EQ(host.memory_map[1].start, 0x6000u);
  EXPECT_EQ(host.memory_map[1].len, 0x2000u);
  EXPECT_TRUE(host.memory_map[1].flags & RETRO_MEMDESC_SAVE_RAM);
  EXPECT_TRUE(host.achievements);

  // A state load brings the saved battery RAM back into the same memory the front end holds.
  std::vector<uint8_t> state = host.serialize();
  battery[0] = 7;
  ASSERT_TRUE(host.unserialize(state));
  EXPECT_EQ(host.memory(RETRO_MEMORY_SAVE_RAM).data(), battery.data());
  EXPECT_EQ(battery[0], 42);
}

TEST(LibretroCore, game_without_battery_offers_no_save_ram) {
  REQUIRE_ROM(rom, "instr_test-v5/official_only.nes");
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(rom));
  host.run(30);
  EXPECT_EQ(host.memory(RETRO_MEMORY_SAVE_RAM).size(), 0u);
  EXPECT_EQ(host.memory(RETRO_MEMORY_SYSTEM_RAM).size(), 2048u);
  // Its PRG-RAM (the test's status) is still in the memory map at $6000.
  ASSERT_EQ(host.memory_map.size(), 2u);
  EXPECT_EQ(host.memory_map[1].start, 0x6000u);
  EXPECT_EQ(host.memory_map[1].flags & RETRO_MEMDESC_SAVE_RAM, 0u);
  const auto* status = static_cast<const uint8_t*>(host.memory_map[1].ptr);
  EXPECT_EQ(status[1], 0xDE);
  EXPECT_EQ(status[2], 0xB0);
}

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
}

TEST(LibretroCore, cheats_are_declined_in_the_log_and_change_nothing) {
  REQUIRE_ROM(rom, "nes15-1.0.0/nes15-NTSC.nes");
  std::vector<uint32_t> expected;
  {
    LibretroHost plain(kCore);
    ASSERT_TRUE(plain.load_game(rom));
    plain.run(60);
    expected = plain.picture;
  }
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(rom));
  host.cheat_reset();
  host.cheat_set(0, true, "SXIOPO");
  host.cheat_set(1, true, "0300:09");
  host.run(60);
  EXPECT_TRUE(host.picture == expected);
  std::size_t declined = 0;
  for (const auto& line : host.log) declined += line.find("not supported") != std::string::npos;
  EXPECT_EQ(declined, 3u);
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
