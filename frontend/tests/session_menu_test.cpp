// The menu's decisions in the session, with fake devices: pausing while the menu is open, the
// games opened last, the slots' pictures, binding by pressing, the colours and a refused open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes.h"
#include "input_map.h"
#include "menu_settings.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;
using K = InputEvent::Kind;

// Runs a Session against the fake devices of FakeDevices and a settings file of its own in the
// temporary folder. Two separate things can stop the game here, the open menu and the player's own
// pause, and active() is true when neither holds. The opener hands consoles to the session and
// leaves a plain pointer in `opened`, which is how the tests look at the running console.
class SessionMenu : public ::testing::Test, public FakeDevices {
 protected:
  SessionMenu() {
    // The file carries the running test's name, so two tests of this fixture never write to the
    // same one.
    settings_path =
        (fs::temp_directory_path() /
         ("varn_menu_" +
          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".toml"))
            .string();
    // A run that died before the destructor leaves its file behind; what it holds must not mix
    // with what this test writes.
    fs::remove(settings_path);
    settings_file = std::make_unique<SettingsFile>(settings_path, true);
    // The opener refuses a path with "bad" in it before it touches `opened`, so after a refusal
    // the pointer still names the console that was running.
    session = std::make_unique<Session>(
        std::make_unique<FakeEmulator>("empty"),
        [this](const std::string& path) -> EmulatorResult {
          if (path.find("bad") != std::string::npos) return EmulatorResult::failure("not a game");
          auto console = std::make_unique<FakeEmulator>(path);
          opened = console.get();
          return EmulatorResult(std::move(console));
        },
        devices(settings_file.get()));
    // Without this Escape would not open the menu, as the test that sets it to false shows.
    session->set_menu_available(true);
  }
  ~SessionMenu() override { fs::remove(settings_path); }

  // Reads the file from disk on each call, so a test sees what was really written and not what the
  // session holds in memory. A file that does not exist yet gives an empty string.
  std::string settings_text() const {
    std::ifstream in(settings_path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The release follows the press, so no key stays held into the next step of a test.
  void press(std::int32_t key) {
    session->handle_input({K::KeyDown, key});
    session->handle_input({K::KeyUp, key});
  }

  std::string settings_path;
  std::unique_ptr<SettingsFile> settings_file;
  // Not owned: the session owns the console, and the pointer moves on to the next one when another
  // game opens.
  FakeEmulator* opened = nullptr;
  // Declared after settings_file and so destroyed before it, because the session was given a plain
  // pointer to that file.
  std::unique_ptr<Session> session;
};

TEST_F(SessionMenu, escape_opens_the_menu_and_pauses_closing_resumes_unless_the_player_paused) {
  session->drop_file("dir/game.nes");
  ASSERT_TRUE(session->active());
  press(keycode::kEscape);
  EXPECT_TRUE(session->menu_open());
  EXPECT_FALSE(session->active()) << "the game runs behind the menu";
  EXPECT_FALSE(audio.playing());
  // Calls run_frames() with the menu open, to show that the count of frames stands still even when
  // the main loop keeps asking.
  const int frames = opened->frames_run;
  session->run_frames();
  EXPECT_EQ(opened->frames_run, frames);
  session->close_menu();
  EXPECT_TRUE(session->active());
  EXPECT_TRUE(audio.playing());

  // Paused before the menu opened: still paused after it closes.
  press(keycode::kSpace);
  // Space has set the player's pause before the menu opens; player_paused() reports that pause
  // alone, which is why it can be told apart from the menu's.
  session->open_menu();
  EXPECT_TRUE(session->player_paused());
  session->close_menu();
  EXPECT_FALSE(session->active());

  // Resumed from the menu: runs once the menu closes, not before.
  session->open_menu();
  // Lifting the player's pause leaves the menu as the one reason to stand still, so active() stays
  // false until close_menu().
  session->set_player_paused(false);
  EXPECT_FALSE(session->active());
  session->close_menu();
  EXPECT_TRUE(session->active());

  // Paused from the menu: stays paused.
  session->open_menu();
  session->set_player_paused(true);
  session->close_menu();
  EXPECT_FALSE(session->active());
}

TEST_F(SessionMenu, escape_in_full_screen_first_leaves_it_and_then_opens_the_menu) {
  session->drop_file("dir/game.nes");
  // Set on the fake window directly, so the first Escape is the first key the session sees and
  // must ask the window for its state.
  window.is_fullscreen = true;
  press(keycode::kEscape);
  EXPECT_FALSE(window.is_fullscreen);
  EXPECT_FALSE(session->menu_open());
  press(keycode::kEscape);
  EXPECT_TRUE(session->menu_open());
}

TEST_F(SessionMenu, the_menu_key_does_nothing_while_the_window_has_no_menu) {
  session->set_menu_available(false);
  session->drop_file("dir/game.nes");
  press(keycode::kEscape);
  EXPECT_FALSE(session->menu_open());
  EXPECT_TRUE(session->active());
}

// Thirteen games are seen in all: one.nes, then game0 to game11. Ten stay, game11 down to game2.
// Opening game5 again moves it to the front instead of adding it twice, which gives 5, 11, 10, 9,
// 8, 7, 6, 4, 3, 2.
TEST_F(SessionMenu, the_recent_list_keeps_the_last_ten_games_newest_first_once_each) {
  session->set_recent({"/old/one.nes"});
  for (int i = 0; i < 12; ++i) session->drop_file("/games/game" + std::to_string(i) + ".nes");
  session->drop_file("/games/game5.nes");
  session->drop_file("/games/bad.nes");  // refused: not a recent game
  const std::vector<std::string> want = {
      "/games/game5.nes", "/games/game11.nes", "/games/game10.nes", "/games/game9.nes",
      "/games/game8.nes", "/games/game7.nes",  "/games/game6.nes",  "/games/game4.nes",
      "/games/game3.nes", "/games/game2.nes"};
  EXPECT_EQ(session->recent(), want);
  // Remembered in the settings file's [menu] table, and read back from there.
  const MenuSettingsLoad read = parse_menu_settings(settings_text(), settings_path);
  // The text after << is evaluated when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.settings.recent, want);
  // A game named relative to the working folder is remembered by its full path.
  session->drop_file("rel/./x.nes");
  // The "." in the middle is dropped as well, so one file does not get two spellings in the list.
  EXPECT_EQ(session->recent().front(), (fs::current_path() / "rel" / "x.nes").string());
}

TEST_F(SessionMenu, a_saved_slot_keeps_the_picture_of_its_moment_until_another_game_starts) {
  session->drop_file("dir/game.nes");
  opened->frame.assign(kFrameBytes, 0x33);
  // The last field is the slot number; SaveState carries none and goes to the slot chosen before
  // it.
  session->menu_action({KeyAction::Kind::ChooseSlot, 0, 0, 3});
  session->menu_action({KeyAction::Kind::SaveState});
  // Changing the live frame after the save proves that the slot holds a copy and does not look
  // into the console's buffer.
  opened->frame.assign(kFrameBytes, 0x44);  // the game goes on
  ASSERT_NE(session->slot_picture(3), nullptr);
  EXPECT_EQ(*session->slot_picture(3), std::vector<std::uint8_t>(kFrameBytes, 0x33));
  // Slot 2 has no picture from this run, and 0 and 11 lie outside the slots 1 to 10; all three
  // give null.
  EXPECT_EQ(session->slot_picture(2), nullptr);
  EXPECT_EQ(session->slot_picture(0), nullptr);
  EXPECT_EQ(session->slot_picture(11), nullptr);
  // The date comes from the fake files, so a slot can have a time of saving and still no picture.
  EXPECT_EQ(session->slot_saved_at(2), std::optional<std::string>("2024-03-05 14:07"));

  session->drop_file("dir/other.nes");
  EXPECT_EQ(session->slot_picture(3), nullptr) << "another game's picture in the slot list";
}

TEST_F(SessionMenu, a_key_pressed_for_a_binding_plays_that_button_and_is_written_down) {
  session->drop_file("dir/game.nes");
  session->open_menu();
  // Players count from 0, and the last argument chooses between a key (false) and a gamepad button
  // (true).
  session->bind_next(1, PadAction::A, false);  // player 2's A
  EXPECT_TRUE(session->binding());
  session->handle_input({K::ControllerButtonDown, 3});  // a gamepad button is not a key
  EXPECT_TRUE(session->binding());
  session->handle_input({K::KeyDown, 'j'});
  EXPECT_FALSE(session->binding());
  session->close_menu();
  // The first J was spent on making the binding; this second one, with the menu closed, has to
  // reach port 2.
  session->handle_input({K::KeyDown, 'j'});
  EXPECT_EQ(opened->player_buttons(1), pad::kA);
  session->handle_input({K::KeyUp, 'j'});
  EXPECT_EQ(opened->player_buttons(1), 0);
  // The file is checked without quitting first: the binding is written when it is made. The key is
  // stored by its name "J", not by its code 'j'.
  EXPECT_NE(settings_text().find("[player2.keys]\na = [\"J\"]"), std::string::npos)
      << settings_text();
  // And the file reads back with the new key.
  const SettingsLoad read = parse_settings(settings_text(), settings_path);
  EXPECT_TRUE(read.problems.empty());
  // The lists are indexed by action: 0 is A, 1 is B and 3 is Start in the checks of this test.
  EXPECT_EQ(read.settings.players[1].keys[0], std::vector<std::int32_t>{'j'});

  // A gamepad binding takes the next button; Escape cancels a binding and changes nothing.
  session->bind_next(0, PadAction::B, true);
  session->handle_input({K::ControllerButtonDown, 9});
  // The whole list is compared, so the new button has replaced the default ones and was not added
  // to them.
  EXPECT_EQ(session->settings().players[0].buttons[1], std::vector<int>{9});
  session->bind_next(0, PadAction::Start, false);
  session->handle_input({K::KeyDown, keycode::kEscape});
  EXPECT_FALSE(session->binding());
  EXPECT_EQ(session->settings().players[0].keys[3], default_settings().players[0].keys[3]);

  session->clear_binding(0, PadAction::A, false);
  // S is player 1's default key for A, so this press would show if the cleared list fell back to
  // the defaults.
  session->handle_input({K::KeyDown, 's'});
  EXPECT_EQ(opened->player_buttons(0) & pad::kA, 0) << "a cleared key still presses A";
}

TEST_F(SessionMenu, opening_a_refused_file_says_why_and_keeps_the_game_running) {
  session->drop_file("dir/game.nes");
  FakeEmulator* game = opened;
  session->open_menu();
  const std::optional<std::string> refused = session->open_game("dir/bad.nes");
  ASSERT_TRUE(refused);
  // The message names the file without its folder, followed by the opener's reason.
  EXPECT_EQ(*refused, "bad.nes: not a game");
  // Comparing the pointers shows that the same console is still in place, not a second one opened
  // from the same path.
  EXPECT_EQ(session->game().console.get(), game);
  EXPECT_TRUE(session->menu_open());

  // An empty optional means the game was opened; a value is the reason it was not.
  EXPECT_FALSE(session->open_game("dir/next.nes"));
  EXPECT_EQ(session->game().game_path, "dir/next.nes");
  EXPECT_FALSE(session->active()) << "the new game runs behind the menu";
  session->close_menu();
  EXPECT_TRUE(session->active());

  // A file dropped while the menu is open waits for the menu too.
  session->open_menu();
  session->drop_file("dir/dropped.nes");
  EXPECT_EQ(session->game().game_path, "dir/dropped.nes");
  EXPECT_FALSE(session->active()) << "the dropped game runs behind the menu";
  EXPECT_FALSE(audio.playing());
  session->close_menu();
  EXPECT_TRUE(session->active());
}

TEST_F(SessionMenu, the_colours_chosen_go_to_every_console_from_then_on) {
  session->drop_file("dir/game.nes");
  Frame::ColorTable table = Frame::master_colors();
  table[0x21] = {1, 2, 3, 255};
  session->set_colors(table);
  ASSERT_TRUE(opened->colors);
  EXPECT_EQ((*opened->colors)[0x21], table[0x21]);
  // No second set_colors() call follows, so the new console can have the table only because the
  // session kept it.
  session->drop_file("dir/next.nes");
  ASSERT_TRUE(opened->colors);
  EXPECT_EQ((*opened->colors)[0x21], table[0x21]);
  // Clearing the choice hands the running console the master colours again; its table must not
  // keep the old entry.
  session->set_colors(std::nullopt);
  EXPECT_EQ((*opened->colors)[0x21], Frame::master_colors()[0x21]);
}

TEST_F(SessionMenu, power_cycle_opens_the_image_again_and_keeps_the_pause) {
  session->drop_file("dir/game.nes");
  FakeEmulator* first = opened;
  press(keycode::kSpace);
  session->power_cycle();
  // The old console may be gone by now, so `first` is compared and not followed.
  EXPECT_NE(opened, first);
  EXPECT_EQ(session->game().game_path, "dir/game.nes");
  EXPECT_TRUE(session->player_paused());
  EXPECT_EQ(opened->frames_run, 1) << "the paused window shows the new machine's picture";
}

}  // namespace
