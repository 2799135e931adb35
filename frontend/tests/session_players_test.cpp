// The session with settings: remapped keys, players 2 to 4 and their gamepads, turbo, slots,
// the port devices, cheats, and what a load or a reset shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fakes.h"
#include "input_map.h"
#include "key_names.h"
#include "session.h"

namespace {

using K = InputEvent::Kind;

// Builds a session from given settings over the fake devices, with one game already running, and
// turns short calls into input events. Tests set up the fake files and controllers before start(),
// since opening the game already reads from them, and then look at `game`, the console opened
// last.
class SettingsSession : public ::testing::Test, public FakeDevices {
 protected:
  // May be called again in one test: the new session replaces the old one and `game` moves to the
  // new console. The expansion byte is captured by value because the opener outlives this call.
  void start(const Settings& settings = default_settings(), std::uint8_t expansion = 0) {
    files.log = &log;
    session = std::make_unique<Session>(
        std::make_unique<FakeEmulator>("empty"),
        [this, expansion](const std::string& path) {
          auto console = std::make_unique<FakeEmulator>(path);
          console->expansion = expansion;
          game = console.get();
          return EmulatorResult(std::move(console));
        },
        devices(), settings);
    session->drop_file("dir/game.nes");
    // Drops the entries made by opening the game, so a test compares just the calls it caused
    // itself.
    log.clear();
  }
  // `value` is the position of an axis and `device` is the instance number of a gamepad; key
  // events leave both at 0.
  void send(K kind, std::int32_t code, std::int32_t device = 0, std::int16_t value = 0) {
    InputEvent e{kind, code, value};
    e.device = device;
    session->handle_input(e);
  }
  void press(std::int32_t key) {
    send(K::KeyDown, key);
    send(K::KeyUp, key);
  }
  void mouse(K kind, int code, int x, int y) {
    InputEvent e{kind, code};
    e.x = x;
    e.y = y;
    session->handle_input(e);
  }
  // Needs at least one message on the list, since back() on an empty one is undefined.
  std::string last_shown() const { return session->messages().lines().back().text; }

  CallLog log;
  FakeEmulator* game = nullptr;
  // Declared after the log and so destroyed first, while the log that files.log points to still
  // exists.
  std::unique_ptr<Session> session;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The problem text
// is evaluated on failure, so front() is not called on an empty list.
Settings with(const char* toml) {
  SettingsLoad load = parse_settings(toml, "settings.toml");
  EXPECT_TRUE(load.problems.empty()) << load.problems.front();
  return load.settings;
}

TEST_F(SettingsSession, remapped_keys_replace_the_old_ones_for_game_and_window) {
  // A key given in the settings replaces the default list for that action, so S, Space and Return
  // must all lose their old meaning. The test tries the old key before the new one in each case.
  start(with("[player1.keys]\na = \"K\"\n[keys]\nfull_screen = \"F11\"\npause = \"P\"\n"));
  send(K::KeyDown, 's');
  EXPECT_EQ(game->buttons, 0) << "S no longer presses A";
  send(K::KeyDown, 'k');
  EXPECT_EQ(game->buttons, pad::kA);
  send(K::KeyUp, 'k');
  EXPECT_EQ(game->buttons, 0);
  press(keycode::kSpace);
  EXPECT_FALSE(session->paused());
  press('p');
  EXPECT_TRUE(session->paused());
  press(keycode::kReturn);
  EXPECT_FALSE(window.is_fullscreen);
  press(keycode::function_key(11));
  EXPECT_TRUE(window.is_fullscreen);
}

TEST_F(SettingsSession, each_gamepad_and_each_players_keys_reach_their_own_port) {
  // Indexed by the device number in ControllerAdded. The second and the last are the same pad,
  // which is how its return is recognised although its instance number has changed from 101 to
  // 103.
  controllers.guids = {"pad-one", "pad-two", "pad-three", "pad-two"};
  start(with("[player2.keys]\nup = \"I\"\n[player3.keys]\nstart = \"Keypad Enter\"\n"));
  send(K::ControllerAdded, 0);  // instance 100: player 1
  send(K::ControllerAdded, 1);  // instance 101: player 2
  EXPECT_EQ(out.str(), "Found controller: Pad\n\nFound controller: Pad\n\n");
  EXPECT_EQ(last_shown(), "Found controller: Pad (player 2)");

  send(K::ControllerButtonDown, controller_button::kA, 101);
  send(K::ControllerAxis, controller_axis::kLeftX, 101, 20000);
  send(K::ControllerButtonDown, controller_button::kX, 100);
  send(K::KeyDown, 'i');
  send(K::KeyDown, keycode_for_name("Keypad Enter").value());
  EXPECT_EQ(game->player_buttons(0), pad::kB);
  EXPECT_EQ(game->player_buttons(1), pad::kA | pad::kRight | pad::kUp);
  EXPECT_EQ(game->player_buttons(2), pad::kStart);
  EXPECT_EQ(game->player_buttons(3), 0);

  // Unplugged, player 2's pad lets go of its buttons and is closed; a new pad takes a seat
  // nobody had; player 2's pad, back again, is player 2 once more.
  send(K::ControllerRemoved, 0, 101);
  EXPECT_EQ(controllers.closed, (std::vector<int>{101}));
  EXPECT_EQ(game->player_buttons(1), 0);
  send(K::ControllerAdded, 2);  // "pad-three", instance 102
  send(K::ControllerAdded, 3);  // "pad-two" again, instance 103
  send(K::ControllerButtonDown, controller_button::kA, 103);
  send(K::ControllerButtonDown, controller_button::kY, 102);
  EXPECT_EQ(game->player_buttons(1), pad::kA);
  // Start is still held from Keypad Enter, so player 3's port joins the keyboard with the new
  // pad's Y, which is Select.
  EXPECT_EQ(game->player_buttons(2), pad::kStart | pad::kSelect);
}

// Seats count from 0, and a pad is given by instance, name and identifier. A newcomer is tried
// against the pins, its own old seat, a seat nobody has had, a seat whose pad is away, and at last
// player 1's.
TEST(GamepadSeats, players_go_by_arrival_return_and_pin) {
  Settings settings = default_settings();
  settings.players[3].pinned_gamepad = "Arcade Stick";
  GamepadSeats seats(settings);
  EXPECT_EQ(seats.connect({1, "Pad", "g1"}), 0);
  EXPECT_EQ(seats.connect({2, "Arcade Stick", "g9"}), 3) << "pinned by name";
  EXPECT_EQ(seats.connect({3, "Pad", "g2"}), 1);
  // Seat 0 is now free but remembered for "g1". That is why "g3" gets seat 2 next and "g1" finds
  // its place again under instance 5.
  seats.disconnect(1);
  EXPECT_EQ(seats.connect({4, "Other", "g3"}), 2) << "a fresh seat before player 1's, held free";
  EXPECT_EQ(seats.connect({5, "Pad", "g1"}), 0) << "back in its old seat";
  EXPECT_EQ(seats.connect({6, "Pad", "g4"}), 0) << "every seat taken: plays for player 1";
  EXPECT_EQ(seats.player_of(3), 1);
  EXPECT_EQ(seats.player_of(2), 3);
  // Seat 1 is the one empty seat now and "g2" had it before. With no fresh seat left, "g5" gets it
  // instead of sharing player 1's.
  seats.disconnect(3);
  EXPECT_EQ(seats.connect({7, "Pad", "g5"}), 1) << "a seat whose pad is away, when none is fresh";
}

TEST_F(SettingsSession, turbo_presses_at_its_rate_and_a_held_button_stays_down) {
  start(with("[player1.keys]\nturbo_a = \"J\"\n[play]\nturbo_rate = 15\n"));
  audio.queued = 10'000;  // one frame per iteration
  send(K::KeyDown, 'j');
  // Eight frames are two full rounds of the four-frame turbo cycle, so the pattern has to repeat
  // once.
  for (int i = 0; i < 8; ++i) session->run_frames();
  // 15 presses a second at 60 frames a second: two frames down, two up.
  std::vector<std::uint8_t> a;
  // Masks out the other buttons, so the list shows A alone as 1 or 0.
  for (std::uint8_t b : game->buttons_per_frame) a.push_back(b & pad::kA);
  EXPECT_EQ(a, (std::vector<std::uint8_t>{1, 1, 0, 0, 1, 1, 0, 0}));
  send(K::KeyDown, 's');  // A itself, held down under the turbo
  game->buttons_per_frame.clear();
  // Four frames cover a whole turbo cycle, including the two in which the turbo lets go; A must
  // not drop out in those.
  for (int i = 0; i < 4; ++i) session->run_frames();
  for (std::uint8_t b : game->buttons_per_frame) EXPECT_EQ(b & pad::kA, pad::kA);
  send(K::KeyUp, 's');
  send(K::KeyUp, 'j');
  game->buttons_per_frame.clear();
  // With both keys up no button may stay behind, so here the whole byte is checked and not just A.
  for (int i = 0; i < 4; ++i) session->run_frames();
  for (std::uint8_t b : game->buttons_per_frame) EXPECT_EQ(b, 0);
}

TEST_F(SettingsSession, slots_say_what_they_hold_and_save_and_load_their_own_state) {
  start();
  // F1 to F10 choose the slot, and 9 and 0 save to it and load from it. Choosing a slot tells what
  // it holds and leaves no entry in the log.
  press(keycode::function_key(3));
  EXPECT_EQ(last_shown(), "Slot 3: empty");
  press(keycode::function_key(2));
  EXPECT_EQ(last_shown(), "Slot 2: saved 2024-03-05 14:07");
  EXPECT_EQ(session->slot(), 2);
  press(keycode::k9);
  EXPECT_EQ(last_shown(), "State saved (slot 2)");
  press(keycode::function_key(10));
  press(keycode::k0);
  EXPECT_EQ(last_shown(), "No save state in slot 10 yet");
  press(keycode::function_key(1));
  press(keycode::k9);
  // Slot 1 is the one slot whose message carries no number, unlike "State saved (slot 2)" above.
  EXPECT_EQ(last_shown(), "State saved");
  // The load from the empty slot 10 is in the log too: the session asks the files and learns from
  // their answer that nothing is there.
  EXPECT_EQ(log, (CallLog{"save state 2 [dir/game.nes]", "load state 10 [dir/game.nes]",
                          "save state 1 [dir/game.nes]"}));
  EXPECT_EQ(err.str(), "No save state in slot 10 yet\n");
}

// The limit belongs to the player's choice and not to the machine's state. Loading a state or
// rewinding brings back an old limit, and the session has to set the chosen one again afterwards.
TEST_F(SettingsSession, sprite_limit_choice_survives_loads_rewinds_and_new_games) {
  start(with("[video]\nsprite_limit = 8\n"));
  EXPECT_EQ(game->limit, 8) << "the setting applies from the start";
  press(keycode::k1);
  ASSERT_EQ(game->limit, 255);
  press(keycode::k1);
  ASSERT_EQ(game->limit, 8);
  // Fills the rewind history while the limit is 8, so that rewinding later brings an 8 that goes
  // against the choice of 255.
  for (int i = 0; i < 8; ++i) session->run_frames();  // snapshots with limit 8
  game->limit = 255;  // as a state saved before the choice would bring
  files.state_loads = true;
  // The fake load puts 255 into the console; the 8 expected below can come only from the session
  // setting it again.
  files.loaded_sprite_limit = 255;
  press(keycode::k0);
  EXPECT_EQ(game->limit, 8);
  game->limit = 255;
  press(keycode::k1);  // 255 -> 8 ... the choice is what the game had: 8
  press(keycode::k1);  // and back to 255
  ASSERT_EQ(game->limit, 255);
  send(K::KeyDown, keycode::kBackspace);
  session->run_frames();  // the snapshot holds 8
  EXPECT_EQ(game->limit, 255);
  send(K::KeyUp, keycode::kBackspace);
  session->drop_file("dir/next.nes");
  // The settings said 8 at the start, but the later choice of 255 is what the next game gets.
  EXPECT_EQ(game->limit, 255);
}

TEST_F(SettingsSession, a_load_or_reset_while_paused_shows_the_new_picture_at_once) {
  start();
  files.state_loads = true;
  press(keycode::kSpace);
  ASSERT_TRUE(session->paused());
  // Counts are compared with this start value because opening and pausing may already have run
  // frames.
  const int frames = game->frames_run;
  std::uint64_t revision = session->picture_revision();
  press(keycode::k0);
  EXPECT_EQ(game->frames_run, frames + 1) << "one frame draws the loaded machine";
  // Just the change of the number matters, not its size: it marks that there is a new picture to
  // show.
  EXPECT_NE(session->picture_revision(), revision);
  EXPECT_TRUE(game->pending.empty()) << "its sound is dropped";
  revision = session->picture_revision();
  press(keycode::kR);
  EXPECT_EQ(game->frames_run, frames + 2);
  EXPECT_NE(session->picture_revision(), revision);
  EXPECT_TRUE(session->paused());
  press(keycode::kSpace);
  press(keycode::k0);
  // The count stays at frames + 2 because the load itself runs no frame once the game is unpaused,
  // and this test never calls run_frames().
  EXPECT_EQ(game->frames_run, frames + 2) << "a running game draws its next frame anyway";
}

TEST_F(SettingsSession, a_state_of_another_television_system_brings_its_frame_rate) {
  start();
  // One second divided by the frame rate: 16,639,268 ns is about 60.0988 frames a second. The
  // loaded state brings 50.007, and 1,000,000,000 / 50.007 gives 19,997,200 ns.
  ASSERT_EQ(session->frame_duration(), std::chrono::nanoseconds{16'639'268});
  files.state_loads = true;
  files.loaded_fps = 50.007f;
  press(keycode::k0);
  EXPECT_EQ(session->frame_duration(), std::chrono::nanoseconds{19'997'200});
}

TEST_F(SettingsSession, volume_scales_the_samples) {
  start(with("[sound]\nvolume = 50\n"));
  audio.queued = 10'000;
  session->run_frames();
  // Stops the test if no sound arrived, since front() on an empty list is undefined.
  ASSERT_FALSE(audio.received.empty());
  EXPECT_FLOAT_EQ(audio.received.front(), 0.125f);
}

TEST_F(SettingsSession, sound_setting_starts_the_game_silent) {
  start(with("[sound]\non = false\n"));
  EXPECT_FALSE(session->sound_on());
  EXPECT_FALSE(audio.playing());
}

TEST(PortSetup, settings_and_header_choose_the_devices) {
  struct Case {
    DeviceChoice four_players;
    DeviceChoice zapper;
    std::uint8_t expansion;
    PortAdapter adapter;
    bool zapper_on;
  };
  using D = DeviceChoice;
  using A = PortAdapter;
  // The header's expansion byte decides where a setting is Auto. Off wins over the header, and On
  // plugs the device in regardless, but the header still picks the kind of adapter: On with 0x03
  // gives the Famicom one, On with 0x00 the Four Score.
  const Case cases[] = {
      {D::Auto, D::Auto, 0x00, A::None, false},
      {D::Auto, D::Auto, 0x01, A::None, false},  // standard controllers
      {D::Auto, D::Auto, 0x02, A::FourScore, false},
      {D::Auto, D::Auto, 0x03, A::FamicomFourPlayers, false},
      {D::Auto, D::Auto, 0x08, A::None, true},
      {D::On, D::Auto, 0x00, A::FourScore, false},
      {D::On, D::Auto, 0x03, A::FamicomFourPlayers, false},
      {D::Off, D::Auto, 0x02, A::None, false},
      {D::Auto, D::On, 0x00, A::None, true},
      {D::Auto, D::Off, 0x08, A::None, false},
  };
  for (const Case& c : cases) {
    Settings s = default_settings();
    s.four_players = c.four_players;
    s.zapper = c.zapper;
    const PortSetup got = port_setup_for(s, c.expansion);
    // The cast makes the failure message print a number; a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(got.adapter, c.adapter) << int(c.expansion);
    EXPECT_EQ(got.zapper, c.zapper_on) << int(c.expansion);
  }
}

TEST_F(SettingsSession, the_mouse_aims_the_zapper_only_when_one_is_plugged_in) {
  // The zapper setting is Auto by default, so the 0x08 in the header is what plugs the gun in.
  start(default_settings(), 0x08);
  ASSERT_TRUE(session->ports().zapper);
  EXPECT_TRUE(game->ports.zapper);
  mouse(K::MouseMotion, 0, 100, 120);
  EXPECT_EQ(game->zapper_x, 100);
  EXPECT_EQ(game->zapper_y, 120);
  mouse(K::MouseButtonDown, 1, 100, 120);
  EXPECT_TRUE(game->zapper_trigger);
  mouse(K::MouseButtonUp, 1, 100, 120);
  EXPECT_FALSE(game->zapper_trigger);
  // The picture is 256 pixels wide, x from 0 to 255, so 256 is the first column beside it and
  // turns into -1.
  mouse(K::MouseMotion, 0, 256, 120);
  EXPECT_EQ(game->zapper_x, -1) << "off the picture the gun sees nothing";

  // A second session without the header byte. The same mouse events must leave the new console's
  // gun untouched: still at -1 and with the trigger up.
  start();
  mouse(K::MouseMotion, 0, 100, 120);
  mouse(K::MouseButtonDown, 1, 100, 120);
  EXPECT_FALSE(game->ports.zapper);
  EXPECT_EQ(game->zapper_x, -1);
  EXPECT_FALSE(game->zapper_trigger);
}

TEST_F(SettingsSession, cheats_and_their_bad_lines_and_the_fallback_folder_are_told) {
  // Set before start(), because the cheats are read when the game is opened.
  files.cheats.cheats = {{0x91D9, 0xAD, std::nullopt}, {0x075A, 0x09, std::nullopt}};
  files.cheats.problems = {
      "cheats/game.txt:3: 'SXIOP' is not a cheat code: a Game Genie code has 6 or 8 letters"};
  start();
  EXPECT_EQ(game->cheats.size(), 2u);
  EXPECT_EQ(err.str(),
            "cheats/game.txt:3: 'SXIOP' is not a cheat code: a Game Genie code has 6 or 8 "
            "letters\n");
  // The bad line goes to the error output, and the last message on screen counts the two good
  // cheats.
  EXPECT_EQ(last_shown(), "2 cheats on");
  // Arrives after the game has opened, so the session has to pick it up at the save. It goes to
  // the error output and leaves "State saved" as the last message.
  files.notice = "The folder of game.nes cannot be written: its saves go to /data/varn/";
  press(keycode::k9);
  EXPECT_NE(err.str().find("its saves go to /data/varn/\n"), std::string::npos);
  EXPECT_EQ(last_shown(), "State saved");
}

// Run-ahead is the console's: each new console gets the setting, and a change reaches the
// running one at once.
TEST_F(SettingsSession, run_ahead_reaches_each_console) {
  Settings settings = default_settings();
  settings.run_ahead = 2;
  start(settings);
  EXPECT_EQ(game->run_ahead, 2u);
  // Changes the same settings object, so the rest of the settings stays as it was and run-ahead is
  // the one difference.
  settings.run_ahead = 1;
  session->change_settings(settings);
  EXPECT_EQ(game->run_ahead, 1u);
}

// The accuracy rules are the console's too: each new console gets them, a change reaches the
// running one at once, and the next game opened keeps the new choice.
TEST_F(SettingsSession, accuracy_reaches_each_console) {
  Settings settings = with("[play]\naccuracy = \"hardware\"\n");
  start(settings);
  EXPECT_EQ(game->rules, Accuracy::Hardware);
  settings.accuracy = Accuracy::Default;
  session->change_settings(settings);
  EXPECT_EQ(game->rules, Accuracy::Default);
  settings.accuracy = Accuracy::Hardware;
  session->change_settings(settings);
  session->drop_file("dir/next.nes");
  // Makes sure `game` is the newly opened console; otherwise the next check could read the rules
  // of the old one.
  EXPECT_EQ(game->name, "dir/next.nes");
  EXPECT_EQ(game->rules, Accuracy::Hardware);
}

// The Cheats screen's changes reach the console at once (only the entries that are on) and go
// to the game's cheats file; an entry without a code changes nothing.
TEST_F(SettingsSession, cheat_entries_apply_at_once_and_are_saved) {
  // The fake files need both forms: the entries as written, for the list on the screen, and the
  // decoded cheats, for the console.
  files.cheats.entries = {{"SXIOPO", "lives", true}};
  files.cheats.cheats = {{0x91D9, 0xAD, std::nullopt}};
  start();
  ASSERT_EQ(session->cheat_list().entries.size(), 1u);
  // "075A:09" is decoded to address 0x075A and value 0x09. The switched-off entry is left out of
  // the console's list but stays in the saved one, so it can be turned on again.
  EXPECT_EQ(session->set_cheat_entries({{"SXIOPO", "lives", false}, {"075A:09", "nine", true}}),
            std::nullopt);
  EXPECT_EQ(game->cheats, (std::vector<Cheat>{{0x075A, 0x09, std::nullopt}}));
  ASSERT_TRUE(files.saved_cheats);
  EXPECT_EQ(files.saved_cheats->entries.size(), 2u);
  EXPECT_FALSE(files.saved_cheats->entries[0].enabled);

  // A returned text means the change was refused. The whole new list is dropped, so the console
  // and the session both keep what they had.
  EXPECT_TRUE(session->set_cheat_entries({{"BAD", "", true}}).has_value());
  EXPECT_EQ(game->cheats, (std::vector<Cheat>{{0x075A, 0x09, std::nullopt}}));
  EXPECT_EQ(session->cheat_list().entries.size(), 2u);

  files.cheats_failure = "Couldn't save the cheats in cheats/game.txt: Read-only file system";
  // A failed save also returns its text, but unlike a bad code it does not undo the change: the
  // console's list is empty afterwards.
  EXPECT_EQ(session->set_cheat_entries({}), files.cheats_failure);
  EXPECT_TRUE(game->cheats.empty()) << "the change applies even when it cannot be saved";
  EXPECT_NE(err.str().find("Read-only file system"), std::string::npos);
}

TEST_F(SettingsSession, the_empty_window_says_how_to_start_a_game) {
  // A session of its own, apart from the fixture's, that never opens a game. The hint stands until
  // a game runs, as the second half shows with start().
  Session empty(
      std::make_unique<FakeEmulator>("empty"),
      [](const std::string&) { return EmulatorResult::failure("no"); }, devices());
  EXPECT_EQ(empty.messages().standing(), Session::kStartHint);
  start();
  EXPECT_EQ(session->messages().standing(), "");
}

}  // namespace

namespace {

TEST_F(SettingsSession, sound_and_sprite_limit_choices_are_remembered_on_quit) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "varn_session_remember";
  // Clears what an earlier run may have left, since the first check needs the file to be absent.
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "settings.toml").string();
  SettingsFile file(path, true);
  start();
  // Replaces the session that start() made with one that has a settings file, as the fixture's own
  // sessions are built without one.
  session = std::make_unique<Session>(
      std::make_unique<FakeEmulator>("empty"),
      [this](const std::string& p) {
        auto console = std::make_unique<FakeEmulator>(p);
        game = console.get();
        return EmulatorResult(std::move(console));
      },
      devices(&file));
  session->quit();
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing changed, nothing written";
  session->drop_file("dir/game.nes");
  // M turns the sound off, and 1 switches the sprite limit from its default to 8; both are choices
  // made by key and not on a settings screen.
  press(keycode::kM);
  press(keycode::k1);
  session->quit();
  // Reads the file back from disk, so the checks do not depend on what the session remembers.
  const SettingsLoad load = load_settings(path);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_FALSE(load.settings.sound_on);
  EXPECT_EQ(load.settings.sprite_limit, 8);
  std::filesystem::remove_all(dir);
}

}  // namespace
