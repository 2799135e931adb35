// RetroArch itself runs the core with no display, sound or input devices: its screenshot must be
// our picture and a game with battery RAM must leave its save file. Skipped where RetroArch (or
// dbus-run-session, without which it aborts) is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "libretro_host.h"
#include "test_support.h"

namespace {

const std::string kCoreFolder = std::filesystem::path(kCore).parent_path().string();
const std::string kCoreInfo = VARN_LIBRETRO_INFO;

// RetroArch with its own home, configuration and folders inside a temporary folder, so nothing
// of the machine's own set-up is read or written.
class HeadlessRetroArch {
 public:
  // `extra` is appended to the configuration.
  explicit HeadlessRetroArch(const std::string& extra = "") {
    for (const char* sub : {"home", "saves", "states", "shots", "system", "playlists", "info"})
      std::filesystem::create_directories(dir_.path() / sub);
    std::filesystem::copy_file(kCoreInfo, dir_ / "info/varn_libretro.info");
    std::ofstream cfg(dir_ / "retroarch.cfg");
    cfg << "video_driver = \"null\"\n"
           "audio_driver = \"null\"\n"
           "input_driver = \"null\"\n"
           "input_joypad_driver = \"null\"\n"
           "menu_driver = \"null\"\n"
           "audio_enable = \"false\"\n"
           // No display to wait for: frames run as fast as they come.
           "video_vsync = \"false\"\n"
           "audio_sync = \"false\"\n"
           "config_save_on_exit = \"false\"\n"
           "history_list_enable = \"false\"\n"
           "savefiles_in_content_dir = \"false\"\n"
           "sort_savefiles_enable = \"false\"\n"
           "sort_savefiles_by_content_enable = \"false\"\n"
        << "savefile_directory = \"" << (dir_ / "saves") << "\"\n"
        << "savestate_directory = \"" << (dir_ / "states") << "\"\n"
        << "screenshot_directory = \"" << (dir_ / "shots") << "\"\n"
        << "system_directory = \"" << (dir_ / "system") << "\"\n"
        << "playlist_directory = \"" << (dir_ / "playlists") << "\"\n"
        << "core_options_path = \"" << (dir_ / "home/varn.opt")
        << "\"\n"
        // The core's information file tells RetroArch that states are deterministic (run-ahead
        // needs that); RetroArch finds it for the cores in its core folder.
        << "libretro_directory = \"" << kCoreFolder << "\"\n"
        << "libretro_info_path = \"" << (dir_ / "info") << "\"\n"
        << "core_info_cache_enable = \"false\"\n"
        << extra;
  }

  // Runs `frames` frames of a game and saves the last picture as `png`; RetroArch's exit status.
  int run(const std::string& game, unsigned frames, const std::string& png) {
    const std::string home = dir_ / "home";
    const std::string cmd = "HOME=" + quoted(home) + " XDG_CONFIG_HOME=" + quoted(home) +
                            " timeout 120 dbus-run-session -- retroarch --verbose --config " +
                            quoted(dir_ / "retroarch.cfg") + " -L " + quoted(kCore) + " " +
                            quoted(game) + " --max-frames=" + std::to_string(frames) +
                            " --max-frames-ss --max-frames-ss-path=" + quoted(png) + " >" +
                            quoted(dir_ / "retroarch.log") + " 2>&1";
    return run_command(cmd);
  }
  std::string log() const {
    std::vector<uint8_t> bytes = read_file(dir_ / "retroarch.log");
    return {bytes.begin(), bytes.end()};
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// RetroArch's screenshot, taken from the core's last picture, is that picture.
void expect_screenshot(const std::string& png, const std::vector<uint32_t>& picture,
                       const HeadlessRetroArch& retroarch) {
  PngPicture shot = read_png_xrgb(png);
  ASSERT_EQ(shot.width, 256u) << retroarch.log();
  ASSERT_EQ(shot.height, 240u);
  EXPECT_EQ(picture_hash(shot.pixels), picture_hash(picture));
  EXPECT_TRUE(shot.pixels == picture);
}

#define REQUIRE_RETROARCH()                                                              \
  if (VARN_SANITIZED) GTEST_SKIP() << "sanitizer build: RetroArch cannot load the core"; \
  if (!have_program("retroarch") || !have_program("dbus-run-session"))                   \
  GTEST_SKIP() << "retroarch or dbus-run-session not installed (scripts/setup installs them)"

TEST(RetroArch, screenshot_equals_our_picture) {
  REQUIRE_RETROARCH();
  const struct {
    const char* rom;
    unsigned frames;
  } cases[] = {
      {"nes15-1.0.0/nes15-NTSC.nes", 120},
      {"stomper/smwstomp.nes", 300},
      {"spritecans-2011/spritecans.nes", 200},
  };
  if (testrom_folder().empty()) GTEST_SKIP() << "test-ROM folder not found (VARN_TESTROMS_DIR)";
  for (const auto& c : cases) {
    const std::string rom = testrom(c.rom);
    if (rom.empty()) continue;
    SCOPED_TRACE(c.rom);
    HeadlessRetroArch retroarch;
    const std::string png = retroarch.dir() / "shot.png";
    ASSERT_EQ(retroarch.run(rom, c.frames, png), 0) << retroarch.log();
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(rom));
    host.run(c.frames);
    expect_screenshot(png, host.picture, retroarch);
  }
}

// RetroArch hands a zip archive over unopened; the core takes the game from its first entry.
TEST(RetroArch, runs_a_game_from_a_zip_archive) {
  REQUIRE_RETROARCH();
  const std::string rom = testrom("stomper/smwstomp.nes");
  if (rom.empty()) GTEST_SKIP() << "test ROM stomper/smwstomp.nes not found (VARN_TESTROMS_DIR)";
  HeadlessRetroArch retroarch;
  write_zip(retroarch.dir() / "game.zip", "game.nes", read_file(rom));
  const std::string png = retroarch.dir() / "shot.png";
  ASSERT_EQ(retroarch.run(retroarch.dir() / "game.zip", 150, png), 0) << retroarch.log();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(rom));
  host.run(150);
  expect_screenshot(png, host.picture, retroarch);
}

// RetroArch's own uses of the states: rewinding saves one every frame and changes nothing shown;
// run-ahead runs frames ahead, loads the state back and shows the picture that many frames on.
TEST(RetroArch, rewind_and_run_ahead_work_through_the_states) {
  REQUIRE_RETROARCH();
  const std::string rom = testrom("stomper/smwstomp.nes");
  if (rom.empty()) GTEST_SKIP() << "test ROM stomper/smwstomp.nes not found (VARN_TESTROMS_DIR)";
  const struct {
    const char* config;
    unsigned frames_ahead;
  } cases[] = {
      {"rewind_enable = \"true\"\nrewind_granularity = \"1\"\n", 0},
      {"run_ahead_enabled = \"true\"\nrun_ahead_frames = \"2\"\n"
       "run_ahead_secondary_instance = \"false\"\n",
       2},
  };
  constexpr unsigned kFrames = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    HeadlessRetroArch retroarch(c.config);
    const std::string png = retroarch.dir() / "shot.png";
    ASSERT_EQ(retroarch.run(rom, kFrames, png), 0) << retroarch.log();
    EXPECT_EQ(retroarch.log().find("Run-Ahead unavailable"), std::string::npos) << retroarch.log();
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(rom));
    host.run(kFrames + c.frames_ahead);
    expect_screenshot(png, host.picture, retroarch);
  }
}

TEST(RetroArch, battery_game_leaves_its_save_file_and_gets_it_back) {
  REQUIRE_RETROARCH();
  if (kBatteryProgram.empty()) GTEST_SKIP() << "cc65 not installed: no battery program";
  HeadlessRetroArch retroarch;
  const std::string srm = retroarch.dir() / "saves/battery_pads.srm";
  for (uint8_t run = 1; run <= 2; ++run) {
    ASSERT_EQ(retroarch.run(kBatteryProgram, 30, retroarch.dir() / "shot.png"), 0)
        << retroarch.log();
    std::vector<uint8_t> saved = read_file(srm);
    ASSERT_EQ(saved.size(), 8192u) << retroarch.log();
    // The power-up count: the second run starts from the file the first one left.
    EXPECT_EQ(saved[0], run);
    EXPECT_EQ(std::string(saved.begin() + 1, saved.begin() + 5), "VARN");
  }
}

}  // namespace
