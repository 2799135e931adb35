/*
 * Checks how settings text becomes a Settings value, where the file is looked for, how key and
 * button names translate, and how a single choice is written back. Parsing yields settings
 * together with a list of problems: a faulty value is reported and skipped, while text that is not
 * TOML leaves the defaults. The name tests use SDL2 itself as the reference. The write-back tests
 * work on plain strings first, then on a real file in a temporary folder, where the result of a
 * load decides whether the file may be changed.
 */
#include "settings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "input_map.h"
#include "key_names.h"
#include "settings_file.h"

namespace {

// Players count from 0 here and from 1 in the file, so [player4.keys] is read back with player 3.
// The index is not checked, so player must be below kMaxPlayers.
std::vector<std::int32_t> keys(const Settings& s, int player, PadAction action) {
  return s.players[player].keys[static_cast<std::size_t>(action)];
}

std::vector<std::int32_t> hot(const Settings& s, HotKey key) {
  return s.hot_keys[static_cast<std::size_t>(key)];
}

TEST(Settings, an_empty_file_gives_the_defaults) {
  const SettingsLoad load = parse_settings("", "settings.toml");
  EXPECT_TRUE(load.problems.empty());
  const Settings& s = load.settings;
  EXPECT_EQ(keys(s, 0, PadAction::A), (std::vector<std::int32_t>{keycode::kS}));
  EXPECT_EQ(keys(s, 0, PadAction::Right), (std::vector<std::int32_t>{keycode::kRight}));
  EXPECT_TRUE(keys(s, 0, PadAction::TurboA).empty());
  // Starts at 1 because player 0 is the one that has keys by default.
  for (int p = 1; p < kMaxPlayers; ++p) {
    for (std::size_t a = 0; a < kPadActions; ++a) EXPECT_TRUE(s.players[p].keys[a].empty());
    EXPECT_EQ(s.players[p].buttons, s.players[0].buttons) << "every pad has the same layout";
  }
  EXPECT_EQ(hot(s, HotKey::Pause), (std::vector<std::int32_t>{keycode::kSpace}));
  EXPECT_EQ(hot(s, HotKey::Slot1), (std::vector<std::int32_t>{keycode::function_key(1)}));
  EXPECT_TRUE(s.sound_on);
  EXPECT_EQ(s.volume, 100);
  EXPECT_EQ(s.sprite_limit, 255);
  EXPECT_EQ(s.region, Region::Auto);
  EXPECT_EQ(s.rewind_seconds, 30);
  EXPECT_EQ(s.fast_forward_limit, 0);
  EXPECT_EQ(s.turbo_rate, 15);
  EXPECT_EQ(s.accuracy, Accuracy::Default);
  EXPECT_EQ(s.four_players, DeviceChoice::Auto);
  EXPECT_EQ(s.zapper, DeviceChoice::Auto);
}

TEST(Settings, a_full_file_sets_every_kind_of_value) {
  // Mixes the spellings a file may use: a dotted header for player 1, inline tables for player 2,
  // a single name or a list for a binding. The [menu] table must pass without a problem, unlike
  // the unknown names in the next test.
  const SettingsLoad load = parse_settings(R"(
# comments are fine
[sound]
on = false
volume = 40

[video]
sprite_limit = 8
region = "pal"

[play]
rewind_seconds = 0
fast_forward = 4
turbo_rate = 10
run_ahead = 2
accuracy = "hardware"

[ports]
four_players = "on"
zapper = "off"

[keys]
pause = "P"
slot_3 = ["F3", "Keypad 3"]
screenshot = ""

[gamepad]
pause = "back"
reset = "leftshoulder"

[player1.keys]
a = "K"
turbo_a = "J"

[player2]
pin_gamepad = "Second Pad"
keys = { a = "Right Ctrl", up = "Keypad 8" }
gamepad = { a = ["b", "a"] }

[menu]
anything = "is left for the menu"
)",
                                           "settings.toml");
  // The streamed part is evaluated on failure only, so front() is not called on an empty list.
  EXPECT_TRUE(load.problems.empty()) << load.problems.front();
  const Settings& s = load.settings;
  EXPECT_FALSE(s.sound_on);
  EXPECT_EQ(s.volume, 40);
  EXPECT_EQ(s.sprite_limit, 8);
  EXPECT_EQ(s.region, Region::Pal);
  EXPECT_EQ(s.rewind_seconds, 0);
  EXPECT_EQ(s.fast_forward_limit, 4);
  EXPECT_EQ(s.turbo_rate, 10);
  EXPECT_EQ(s.run_ahead, 2);
  EXPECT_EQ(s.accuracy, Accuracy::Hardware);
  EXPECT_EQ(s.four_players, DeviceChoice::On);
  EXPECT_EQ(s.zapper, DeviceChoice::Off);
  // SDL's keycodes for letters are the lower-case characters, so the name "P" gives 'p'.
  EXPECT_EQ(hot(s, HotKey::Pause), (std::vector<std::int32_t>{'p'}));
  // Relies on the slot enumerators being consecutive: Slot1 + 2 is slot 3. Its two names give two
  // keys in the order of the list.
  EXPECT_EQ(hot(s, static_cast<HotKey>(static_cast<int>(HotKey::Slot1) + 2)),
            (std::vector<std::int32_t>{SDLK_F3, SDLK_KP_3}));
  EXPECT_TRUE(hot(s, HotKey::Screenshot).empty()) << "an empty name unbinds";
  EXPECT_EQ(hot(s, HotKey::Reset), (std::vector<std::int32_t>{keycode::kR})) << "untouched";
  EXPECT_EQ(s.hot_buttons[static_cast<std::size_t>(HotKey::Pause)],
            (std::vector<int>{SDL_CONTROLLER_BUTTON_BACK}));
  EXPECT_EQ(s.hot_buttons[static_cast<std::size_t>(HotKey::Reset)],
            (std::vector<int>{SDL_CONTROLLER_BUTTON_LEFTSHOULDER}));
  EXPECT_EQ(keys(s, 0, PadAction::A), (std::vector<std::int32_t>{'k'}));
  EXPECT_EQ(keys(s, 0, PadAction::B), (std::vector<std::int32_t>{keycode::kA})) << "untouched";
  EXPECT_EQ(keys(s, 0, PadAction::TurboA), (std::vector<std::int32_t>{'j'}));
  EXPECT_EQ(s.players[1].pinned_gamepad, "Second Pad");
  EXPECT_EQ(keys(s, 1, PadAction::A), (std::vector<std::int32_t>{SDLK_RCTRL}));
  EXPECT_EQ(keys(s, 1, PadAction::Up), (std::vector<std::int32_t>{SDLK_KP_8}));
  // The order of the list is kept, b before a. Index 0 is the action the file calls a.
  EXPECT_EQ(s.players[1].buttons[0],
            (std::vector<int>{SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_A}));
}

TEST(Settings, each_problem_names_file_and_line_and_the_rest_still_applies) {
  struct Case {
    const char* text;
    const char* problem;  // the whole line reported
  };
  // Line numbers start at 1 and count blank lines, so the sprite limit that follows an empty line
  // is reported at 3. A faulty value or name gives its own line; an unknown table gives the line
  // of its header, as [player5] does at 1.
  const Case cases[] = {
      {"[sound]\nvolume = 140\n", "f.toml:2: sound.volume must be a whole number from 0 to 100"},
      {"[sound]\non = \"yes\"\n", "f.toml:2: sound.on must be true or false"},
      {"[video]\n\nsprite_limit = 16\n", "f.toml:3: video.sprite_limit must be 8 or \"unlimited\""},
      {"[video]\nregion = \"secam\"\n",
       "f.toml:2: video.region must be one of \"auto\", \"ntsc\", \"pal\", \"dendy\""},
      {"[play]\nfast_forward = 1\n",
       "f.toml:2: play.fast_forward must be \"unlimited\" or a whole number from 2 to 16"},
      {"[play]\nrun_ahead = 3\n", "f.toml:2: play.run_ahead must be a whole number from 0 to 2"},
      {"[play]\naccuracy = \"exact\"\n",
       "f.toml:2: play.accuracy must be one of \"spec\", \"hardware\""},
      {"[keys]\npause = \"Hyper\"\n", "f.toml:2: keys.pause: 'Hyper' is not a key name"},
      {"[keys]\npaws = \"P\"\n", "f.toml:2: unknown setting 'keys.paws'"},
      {"[player1.keys]\njump = \"X\"\n", "f.toml:2: unknown setting 'player1.keys.jump'"},
      {"[player5]\n", "f.toml:1: unknown setting 'player5'"},
      {"[player2.gamepad]\na = \"triangle\"\n",
       "f.toml:2: player2.gamepad.a: 'triangle' is not a gamepad button name"},
      {"[player2.keys]\na = 7\n", "f.toml:2: player2.keys.a must be a key name or a list of them"},
      {"sound = 3\n", "f.toml:1: sound must be a table ([sound])"},
      {"[ports]\nzapper = true\n",
       "f.toml:2: ports.zapper must be one of \"auto\", \"on\", \"off\""},
  };
  for (const Case& c : cases) {
    // A good line after the bad one is still taken.
    const std::string text = std::string(c.text) + "\n[player4.keys]\na = \"Z\"\n";
    const SettingsLoad load = parse_settings(text, "f.toml");
    // Ends the test on a wrong count, because the next check reads problems[0].
    ASSERT_EQ(load.problems.size(), 1u) << c.text;
    EXPECT_EQ(load.problems[0], c.problem);
    EXPECT_EQ(keys(load.settings, 3, PadAction::A), (std::vector<std::int32_t>{'z'})) << c.text;
  }
}

TEST(Settings, a_file_that_is_not_toml_gives_the_defaults_and_its_line) {
  const SettingsLoad load =
      parse_settings("[sound]\nvolume = 50\n[keys\npause = \"P\"\n", "f.toml");
  ASSERT_EQ(load.problems.size(), 1u);
  // Just the file and line are compared, not the wording that follows.
  EXPECT_TRUE(load.problems[0].starts_with("f.toml:3: ")) << load.problems[0];
  EXPECT_EQ(load.settings.volume, 100);
  EXPECT_EQ(hot(load.settings, HotKey::Pause), (std::vector<std::int32_t>{keycode::kSpace}));
}

TEST(Settings, the_file_lives_under_xdg_config_home_or_home) {
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  // Copied at once, because the setenv calls below may invalidate the pointers that getenv
  // returned.
  const std::string saved_config = old_config ? old_config : "";
  const std::string saved_home = old_home ? old_home : "";
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(settings_file_path(), "/cfg/varn/settings.toml");
  // An empty variable must count as unset, so this and the unsetenv below give the same path under
  // HOME.
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(settings_file_path(), "/home/player/.config/varn/settings.toml");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settings_file_path(), "/home/player/.config/varn/settings.toml");
  setenv("HOME", saved_home.c_str(), 1);
  // The environment belongs to the whole process, so later tests would see the changed paths. This
  // variable was unset above and is put back if it existed before.
  if (old_config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}

TEST(Settings, an_absent_file_is_no_problem) {
  // A missing file gives the defaults without a report, unlike a faulty one.
  const SettingsLoad load = load_settings("/nonexistent/varn/settings.toml");
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.settings.turbo_rate, 15);
}

// The names are SDL2's own: every one gives the keycode SDL2 gives it.
TEST(KeyNames, names_match_sdl) {
  // The dummy driver lets SDL's video part start without a display. It must be chosen before the
  // init call to take effect.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (const char* name :
       {"A",        "z",         "0",         "9",          ",",          "Space",
        "Return",   "Escape",    "Tab",       "Backspace",  "Delete",     "Up",
        "Down",     "Left",      "Right",     "Insert",     "Home",       "End",
        "PageUp",   "PageDown",  "Left Ctrl", "Right Ctrl", "Left Shift", "Right Shift",
        "Left Alt", "Right Alt", "Keypad 0",  "Keypad 5",   "Keypad 9",   "Keypad Enter",
        "Keypad +", "Keypad -",  "Keypad *",  "Keypad /",   "Keypad .",   "F1",
        "F6",       "F9",        "F10",       "F12"}) {
    // A name that our lookup lacks shows up here as nullopt against SDL's keycode.
    EXPECT_EQ(keycode_for_name(name), std::optional<std::int32_t>(SDL_GetKeyFromName(name)))
        << name;
  }
  EXPECT_EQ(keycode_for_name("space"), SDLK_SPACE) << "case does not matter";
  EXPECT_EQ(keycode_for_name("Hyper"), std::nullopt);
  for (const char* name :
       {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
        "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"}) {
    EXPECT_EQ(gamepad_button_for_name(name),
              std::optional<int>(SDL_GameControllerGetButtonFromString(name)))
        << name;
  }
  EXPECT_EQ(name_for_keycode(SDLK_F3), "F3");
  // In the other direction letters come out in upper case, although the keycode is the lower-case
  // character.
  EXPECT_EQ(name_for_keycode(SDLK_s), "S");
  // Balances the init call above, since SDL counts the starts and stops of each subsystem.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

namespace {

TEST(SettingsFile, a_choice_changes_only_its_own_line) {
  struct Case {
    const char* before;
    const char* after;
  };
  // An existing key has just its value replaced, and a trailing comment stays. If the table lacks
  // the key, the line goes after the table's last setting, ahead of the blank line. If the table
  // is missing, it is added at the end, set off by a blank line unless the text is empty. Table
  // names must match in full: [player1.sound] is not [sound].
  const Case cases[] = {
      {"", "[sound]\non = false\n"},
      {"# mine\n[sound]\non = true  # at start\nvolume = 40\n",
       "# mine\n[sound]\non = false  # at start\nvolume = 40\n"},
      {"[sound]\nvolume = 40\n\n[video]\nregion = \"pal\"\n",
       "[sound]\nvolume = 40\non = false\n\n[video]\nregion = \"pal\"\n"},
      {"[video]\nregion = \"pal\"\n", "[video]\nregion = \"pal\"\n\n[sound]\non = false\n"},
      {"[player1.sound]\non = true\n", "[player1.sound]\non = true\n\n[sound]\non = false\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(with_setting(c.before, "sound", "on", "false"), c.after) << c.before;
  }
}

// Gives each test a folder named after it, so their files don't mix. The folder is not created up
// front: write() makes it, or the code being tested does.
class SettingsFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("varn_settings_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path() const { return (dir_ / "varn" / "settings.toml").string(); }
  void write(const std::string& text) {
    std::filesystem::create_directories(dir_ / "varn");
    // The stream is a temporary and closes at the end of this statement, so the text is in the
    // file before anything reads it. Earlier content is replaced.
    std::ofstream(path()) << text;
  }
  std::string read() const {
    std::ifstream in(path());
    // The empty braces make the end-of-stream iterator. A file that can't be opened reads as an
    // empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path dir_;
};

TEST_F(SettingsFileOnDisk, choices_are_remembered_and_read_back) {
  // Nothing was written beforehand, so remember has to create both folder and file. The flag true
  // permits writing; the next test derives it from a load.
  SettingsFile file(path(), true);
  ASSERT_EQ(file.remember("sound", "on", "false"), std::nullopt);
  ASSERT_EQ(file.remember("video", "sprite_limit", "8"), std::nullopt);
  const SettingsLoad load = load_settings(path());
  EXPECT_TRUE(load.problems.empty());
  EXPECT_FALSE(load.settings.sound_on);
  EXPECT_EQ(load.settings.sprite_limit, 8);
}

TEST_F(SettingsFileOnDisk, a_file_with_a_mistake_or_an_odd_layout_is_left_alone) {
  write("[sound]\nvolume = 400\n");
  // A volume of 400 is out of range, so the flag is false: remember returns no error and leaves
  // the text as it is.
  SettingsFile broken(path(), load_settings(path()).problems.empty());
  EXPECT_EQ(broken.remember("sound", "on", "false"), std::nullopt);
  EXPECT_EQ(read(), "[sound]\nvolume = 400\n");

  write("sound = { volume = 40 }\n");
  // This file loads without problems, so writing is permitted, but adding a [sound] header would
  // define the same table twice, which TOML forbids. The choice is refused with a message and the
  // file stays unchanged.
  SettingsFile inline_table(path(), load_settings(path()).problems.empty());
  const std::optional<std::string> refused = inline_table.remember("sound", "on", "false");
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->starts_with("Settings not remembered: ")) << *refused;
  EXPECT_EQ(read(), "sound = { volume = 40 }\n");
}

}  // namespace
