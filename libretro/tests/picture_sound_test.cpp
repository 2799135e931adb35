// The core's picture, sound and their options against varn-headless, through our own libretro
// host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "libretro_host.h"
#include "test_support.h"

namespace {

// The picture varn-headless saves after `frames` frames, as XRGB words.
PngPicture headless_picture(const std::string& rom, unsigned frames, const TempDir& dir,
                            const std::string& options = "") {
  const std::string png = dir / "headless.png";
  const std::string cmd = quoted(kHeadless) + options + " --frames " + std::to_string(frames) +
                          " --screenshot " + quoted(png) + " " + quoted(rom) + " >/dev/null";
  EXPECT_EQ(run_command(cmd), 0) << cmd;
  return read_png_xrgb(png);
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
  if (testrom_folder().empty()) GTEST_SKIP() << "test-ROM folder not found (VARN_TESTROMS_DIR)";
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

// The palette option's file is varn.pal in the front end's system folder: the picture is then
// what varn-headless draws with that file. A damaged file is reported and the built-in colours
// stay; switching the option back while the game runs brings them back.
TEST(LibretroCore, palette_option_takes_varn_pal_from_the_system_folder) {
  REQUIRE_ROM(rom, "nes15-1.0.0/nes15-NTSC.nes");
  TempDir dir;
  std::vector<uint8_t> colors(192);
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = uint8_t(i * 37);
  write_file(dir / "varn.pal", colors);
  const PngPicture built_in = headless_picture(rom, 60, dir);
  const PngPicture with_file =
      headless_picture(rom, 60, dir, " --palette " + quoted(dir / "varn.pal"));
  ASSERT_FALSE(built_in.pixels == with_file.pixels);

  LibretroHost host(kCore);
  host.system_folder = dir.path().string();
  host.set_option("varn_palette", "file");
  ASSERT_TRUE(host.load_game(rom));
  host.run(60);
  EXPECT_TRUE(host.picture == with_file.pixels);
  host.set_option("varn_palette", "builtin");
  host.run(1);
  EXPECT_TRUE(host.picture == headless_picture(rom, 61, dir).pixels);

  write_file(dir / "varn.pal", std::vector<uint8_t>(10, 0));
  LibretroHost damaged(kCore);
  damaged.system_folder = dir.path().string();
  damaged.set_option("varn_palette", "file");
  ASSERT_TRUE(damaged.load_game(rom));
  damaged.run(60);
  EXPECT_TRUE(damaged.picture == built_in.pixels);
  std::size_t reported = 0;
  for (const auto& line : damaged.log) reported += line.find("varn.pal") != std::string::npos;
  EXPECT_EQ(reported, 1u);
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
  const std::set<std::string> wanted = {"varn_region",       "varn_sprite_limit", "varn_overscan",
                                        "varn_four_players", "varn_palette",      "varn_accuracy"};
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
    EXPECT_EQ(host.option_values["varn_accuracy"], (std::vector<std::string>{"spec", "hardware"}));
  }
}

// The accuracy option picks the rules: the length-counter timing test passes only with the
// frame sequencer on the console's fixed phase. Its status byte is PRG-RAM at $6000.
TEST(LibretroCore, accuracy_option_reaches_the_console) {
  REQUIRE_ROM(rom, "apu_test/rom_singles/5-len_timing.nes");
  struct Case {
    const char* option;  // null: the front end does not answer
    bool passes;
  };
  for (const Case& c :
       {Case{nullptr, false}, Case{"spec", false}, Case{"hardware", true}, Case{"exact", false}}) {
    SCOPED_TRACE(c.option ? c.option : "no answer");
    LibretroHost host(kCore);
    if (c.option) host.set_option("varn_accuracy", c.option);
    ASSERT_TRUE(host.load_game(rom));
    host.run(300);
    ASSERT_EQ(host.memory_map.size(), 2u);
    const auto* status = static_cast<const uint8_t*>(host.memory_map[1].ptr);
    ASSERT_EQ(status[1], 0xDE) << "the test has started";
    EXPECT_EQ(status[0] == 0x00, c.passes) << int(status[0]);
  }
  // Changed while the game runs, it applies at once: a reset runs the test again.
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(rom));
  host.run(1);
  host.set_option("varn_accuracy", "hardware");
  host.run(1);
  host.reset();
  host.run(300);
  EXPECT_EQ(static_cast<const uint8_t*>(host.memory_map[1].ptr)[0], 0x00);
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

// The core's sound against varn-headless --audio of the same file: the mono mix on both
// channels, sample for sample, whatever the front end takes per call.
void expect_headless_sound(const std::string& rom, unsigned frames, double frames_per_second) {
  TempDir dir;
  const std::string wav = dir / "sound.wav";
  ASSERT_EQ(run_command(quoted(kHeadless) + " --frames " + std::to_string(frames) + " --audio " +
                        quoted(wav) + " " + quoted(rom) + " >/dev/null"),
            0);
  const std::vector<float> mono = read_wav_f32(wav);
  ASSERT_FALSE(mono.empty());

  for (std::size_t batch_limit : {std::size_t(0), std::size_t(100)}) {
    SCOPED_TRACE("front end takes at most " + std::to_string(batch_limit) + " frames per call");
    LibretroHost host(kCore);
    host.limit_audio_batch(batch_limit);
    ASSERT_TRUE(host.load_game(rom));
    host.run(frames);
    ASSERT_EQ(host.audio.size(), 2 * mono.size());
    std::size_t mismatches = 0, loud = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
      const int16_t left = host.audio[2 * i], right = host.audio[2 * i + 1];
      const double want = std::clamp(double(mono[i]), -1.0, 1.0) * 32767.0;
      if (left != right || std::abs(left - want) > 1.0) ++mismatches;
      if (std::abs(left) > 1000) ++loud;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(loud, 0u) << "the music should be heard";
    // 44,100 / frames_per_second samples of sound per picture.
    for (std::size_t f = 1; f < host.audio_per_run.size(); ++f) {
      EXPECT_NEAR(double(host.audio_per_run[f]), 44100.0 / frames_per_second, 2.0) << "frame " << f;
    }
  }
}

TEST(LibretroCore, sound_is_the_mono_mix_on_both_channels) {
  REQUIRE_ROM(rom, "stomper/smwstomp.nes");
  expect_headless_sound(rom, 240, 60.0988);
}

// A music file plays through the same opener, its expansion chip included.
TEST(LibretroCore, nsf_music_plays_as_it_does_headless) {
  REQUIRE_ROM(nsf, "audio/db_vrc6.nsf");
  expect_headless_sound(nsf, 300, 60.0988);
}

}  // namespace
