/*
 * Drives a Session against fake devices and checks what it does with dropped games, key and
 * controller events, frames, rewinding, battery RAM and messages. The fixture gives the session an
 * empty console, an opener that builds fake consoles from paths, and the fake devices it inherits.
 * The audio and file fakes write into one shared log, so tests can compare the order of calls
 * across both. A typical test installs a game, which clears that log, then sends events or calls
 * run_frames and inspects the fake console, the log and the captured error text.
 */
#include "session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes.h"
#include "input_map.h"

namespace {

using K = InputEvent::Kind;
using std::chrono::nanoseconds;

// The text without its line break. Tests add one newline per report, so comparing the whole of
// stderr also shows how many times a jam was reported.
constexpr char kJamText[] = "System jammed! (reached JAM instruction)";

// Wires the session to the fakes. The session is declared last and so destroyed first, while the
// log and the inherited devices it was given still exist; keep new members that it uses above it.
class SessionTest : public ::testing::Test, public FakeDevices {
 protected:
  SessionTest() {
    // Both fakes get the same log before the session is built, which keeps the relative order of
    // audio and file calls.
    audio.log = &log;
    files.log = &log;
    auto empty_console = std::make_unique<FakeEmulator>("empty");
    // Ownership moves to the session below, so a plain pointer is kept to look at the console
    // afterwards. It serves the tests that have no game installed.
    empty = empty_console.get();
    session = std::make_unique<Session>(
        std::move(empty_console), [this](const std::string& path) { return open(path); },
        devices());
  }

  // "bad" paths are not game images; "pal" paths are 50.007 frames per second.
  EmulatorResult open(const std::string& path) {
    // Logged before the path is judged, so a refused image leaves an open line too.
    log.push_back("open [" + path + "]");
    // Both markers are searched in the whole path, folders included: "downloads/bad.nes" is
    // refused, but so would be "bad/good.nes".
    if (path.find("bad") != std::string::npos) {
      return EmulatorResult::failure("Invalid or unsupported ROM header");
    }
    auto console = std::make_unique<FakeEmulator>(path);
    if (path.find("pal") != std::string::npos) console->fps = 50.007f;
    // Taken before the move empties the local pointer. A refused path leaves it at the previous
    // console, or null if none was opened.
    opened = console.get();
    return EmulatorResult(std::move(console));
  }

  // Installs a game by the same drop a player would make, then empties the log so that a test sees
  // just the calls it causes itself. The path must be one that open() accepts, since a refused one
  // leaves the opened pointer stale or null. The console belongs to the session, so stop using the
  // reference once another game is installed.
  FakeEmulator& start_game(const std::string& path = "dir/game.nes") {
    session->drop_file(path);
    log.clear();
    return *opened;
  }

  // Leaves the auto-repeat flag at its default, so a key-down sent here counts as a fresh press.
  // The result of handle_input is passed on, which is how a test sees a fatal error.
  FatalError send(K kind, std::int32_t code, std::int16_t value = 0) {
    return session->handle_input({kind, code, value});
  }
  // A key held long enough for the keyboard's auto-repeat to send `repeats` more key-downs.
  void hold(std::int32_t key, int repeats) {
    send(K::KeyDown, key);
    // The fourth field marks a repeat. With 30 repeats the session gets 31 key-downs, the first
    // one unmarked, and then one key-up.
    for (int i = 0; i < repeats; ++i) session->handle_input({K::KeyDown, key, 0, true});
    send(K::KeyUp, key);
  }
  // Copies the texts, so the result stays usable after the board drops lines. The newest message
  // is last, which is why tests look at back().
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& line : session->messages().lines()) texts.push_back(line.text);
    return texts;
  }
  void press(std::int32_t key) {
    send(K::KeyDown, key);
    send(K::KeyUp, key);
  }
  const FakeEmulator& running() const {
    return static_cast<const FakeEmulator&>(*session->game().console);
  }

  CallLog log;
  FakeEmulator* empty = nullptr;
  FakeEmulator* opened = nullptr;
  std::unique_ptr<Session> session;
};

TEST_F(SessionTest, starts_paused_without_a_game_at_ntsc_pace) {
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(session->game_loaded());
  EXPECT_EQ(session->game().game_path, "");
  // One second divided by 16'639'268 ns is about 60.1 frames per second.
  EXPECT_EQ(session->frame_duration(), nanoseconds{16'639'268});
  // The session is paused, so the call runs nothing on the empty console and reports no error.
  EXPECT_EQ(session->run_frames(), std::nullopt);
  EXPECT_EQ(empty->frames_run, 0);
}

TEST_F(SessionTest, drop_of_valid_image_swaps_it_in_and_unpauses) {
  session->drop_file("dir/pal game.nes");

  // Sound stops before the image is opened. The old battery is saved after the open has succeeded
  // and under the old path, which is still empty here, hence the []. Battery and cheats of the new
  // game are loaded before sound resumes.
  const CallLog expected{"audio pause",
                         "audio clear",
                         "open [dir/pal game.nes]",
                         "save battery []",
                         "load battery [dir/pal game.nes]",
                         "load cheats [dir/pal game.nes]",
                         "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->game().console.get(), opened);
  EXPECT_EQ(session->game().game_path, "dir/pal game.nes");
  EXPECT_FALSE(session->paused());
  EXPECT_TRUE(session->game_loaded());
  EXPECT_TRUE(audio.playing());
  // 1'000'000'000 / 50.007 is 19'997'200 ns without the fraction, so the pace follows the new
  // console.
  EXPECT_EQ(session->frame_duration(), nanoseconds{19'997'200});
  EXPECT_EQ(err.str(), "");

  session->run_frames();
  // At least one, because a low audio queue can add a catch-up frame.
  EXPECT_GE(opened->frames_run, 1);
}

TEST_F(SessionTest, dropping_a_second_game_saves_the_first_ones_battery_then_loads_the_new) {
  start_game("a.nes");
  session->drop_file("b.nes");
  // The battery of a.nes must be saved after b.nes has opened and before the new battery is
  // loaded, while the old game is still the current one.
  const CallLog expected{"audio pause",          "audio clear",          "open [b.nes]",
                         "save battery [a.nes]", "load battery [b.nes]", "load cheats [b.nes]",
                         "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->frame_duration(), nanoseconds{16'639'268});
}

TEST_F(SessionTest, bad_drop_keeps_the_old_game_and_says_why_on_stderr_and_in_the_window) {
  FakeEmulator& game = start_game("good.nes");

  session->drop_file("downloads/bad.nes");

  // The file is named, without its folder.
  EXPECT_EQ(err.str(), "bad.nes: Invalid or unsupported ROM header\n");
  EXPECT_EQ(shown(), std::vector<std::string>{"bad.nes: Invalid or unsupported ROM header"});
  // No battery or cheat call appears, because nothing is replaced. Sound is paused before the
  // image turns out to be bad, so it has to be resumed for the game that goes on.
  const CallLog expected{"audio pause", "audio clear", "open [downloads/bad.nes]", "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->game().console.get(), &game);
  EXPECT_EQ(session->game().game_path, "good.nes");
  EXPECT_EQ(window.title, "VARN Emulator - good.nes");
  EXPECT_FALSE(session->paused());
  EXPECT_TRUE(session->game_loaded());
  EXPECT_TRUE(audio.playing());
}

TEST_F(SessionTest, bad_drop_before_any_game_stays_in_the_no_game_state) {
  session->drop_file("bad.nes");
  EXPECT_EQ(err.str(), "bad.nes: Invalid or unsupported ROM header\n");
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(session->game_loaded());
  // With no game to return to, the session stays on the very console it was built with.
  EXPECT_EQ(session->game().console.get(), empty);
}

TEST_F(SessionTest, before_first_game_only_return_and_controller_hot_plug_act) {
  const std::int32_t keys[] = {keycode::kUp,    keycode::kDown, keycode::kLeft, keycode::kRight,
                               keycode::kSpace, keycode::kR,    keycode::kM,    keycode::k9,
                               keycode::k0,     keycode::k1,    keycode::kS,    keycode::kW};
  for (std::int32_t key : keys) {
    send(K::KeyDown, key);
    send(K::KeyUp, key);
  }
  for (int button = 0; button <= controller_button::kDpadRight; ++button) {
    send(K::ControllerButtonDown, button);
  }
  // Full deflection, so a missing reaction can't be put down to the dead zone.
  send(K::ControllerAxis, controller_axis::kLeftX, 32767);

  EXPECT_EQ(empty->buttons, 0);
  EXPECT_EQ(empty->resets, 0);
  EXPECT_EQ(empty->limit, 255);
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(audio.playing());
  // The streamed part is evaluated on failure only, so front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << "audio or file hooks touched: " << log.front();

  send(K::KeyDown, keycode::kReturn);
  EXPECT_TRUE(window.is_fullscreen);
  send(K::KeyUp, keycode::kReturn);
  send(K::KeyDown, keycode::kReturn);
  EXPECT_FALSE(window.is_fullscreen);

  send(K::ControllerAdded, 3);
  EXPECT_EQ(controllers.opened, std::vector<int>{3});
  EXPECT_EQ(out.str(), "Found controller: Pad\n\n");
}

TEST_F(SessionTest, controller_that_cannot_be_opened_is_reported_on_stderr) {
  // Without a name the fake fails to open the controller.
  controllers.name.reset();
  send(K::ControllerAdded, 0);
  EXPECT_EQ(err.str(), "A controller was connected, but I couldn't initialize it\n\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(SessionTest, fullscreen_failure_is_fatal) {
  // The fake window refuses the switch with this text, and handle_input must hand it back to its
  // caller.
  window.failure = "No full screen here";
  EXPECT_EQ(send(K::KeyDown, keycode::kReturn), "No full screen here");
}

// Keeps two things apart: what the player chose (sound_on) and whether the device runs (playing).
// A pause stops the device but leaves the choice alone, so resuming brings the sound back just
// when it was wanted.
TEST_F(SessionTest, sound_setting_is_the_players_own_across_pause_and_drops) {
  enum class Step { Pause, Sound, GoodDrop, BadDrop };
  // The steps from a running game with sound, then whether the player wants sound and whether
  // the device plays.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool sound_on;
    bool playing;
  };
  using S = Step;
  // A refused drop leaves the pause in place, while a new game ends it. So "pause, refused drop"
  // stays silent until Space is pressed again, and "pause, new game" plays at once. With the sound
  // off, neither kind of drop turns it back on.
  const Case cases[] = {
      {"running", {}, true, true},
      {"pause", {S::Pause}, true, false},
      {"pause, resume", {S::Pause, S::Pause}, true, true},
      {"sound off", {S::Sound}, false, false},
      {"sound off, refused drop", {S::Sound, S::BadDrop}, false, false},
      {"sound off, refused drop, sound", {S::Sound, S::BadDrop, S::Sound}, true, true},
      {"sound off, new game", {S::Sound, S::GoodDrop}, false, false},
      {"pause, refused drop", {S::Pause, S::BadDrop}, true, false},
      {"pause, refused drop, resume", {S::Pause, S::BadDrop, S::Pause}, true, true},
      {"pause, sound off, resume", {S::Pause, S::Sound, S::Pause}, false, false},
      {"pause, new game", {S::Pause, S::GoodDrop}, true, true},
  };
  for (const Case& c : cases) {
    start_game();
    // The cases share one session and the sound choice outlives a change of game, so a case that
    // ended with sound off must be undone before the next one. A pause needs no undoing, since
    // installing a game unpauses.
    if (!session->sound_on()) press(keycode::kM);
    ASSERT_TRUE(session->sound_on() && audio.playing()) << c.what;
    for (Step step : c.steps) {
      switch (step) {
        case S::Pause: press(keycode::kSpace); break;
        case S::Sound: press(keycode::kM); break;
        case S::GoodDrop: session->drop_file("other.nes"); break;
        case S::BadDrop: session->drop_file("bad.nes"); break;
      }
    }
    EXPECT_EQ(session->sound_on(), c.sound_on) << c.what;
    EXPECT_EQ(audio.playing(), c.playing) << c.what;
  }
}

TEST_F(SessionTest, silent_game_runs_and_discards_its_samples) {
  FakeEmulator& game = start_game();
  press(keycode::kM);
  EXPECT_EQ(shown().back(), "Sound off");
  // The console makes samples even while silent. They are taken from it and dropped, or they would
  // pile up and be heard when the sound returns.
  session->run_frames();
  EXPECT_EQ(game.frames_run, 1);
  EXPECT_EQ(game.take_calls, 1) << "samples are discarded while the sound is off";
  EXPECT_TRUE(audio.received.empty());

  press(keycode::kM);
  // A well-filled queue keeps run_frames to a single frame, so exactly one frame's samples must
  // arrive and none from the silent frame before.
  audio.queued = 10'000;
  session->run_frames();
  EXPECT_EQ(audio.received.size(), game.samples_per_frame);
  EXPECT_TRUE(game.pending.empty());
}

TEST_F(SessionTest, hot_keys_act_on_the_first_key_down_only) {
  FakeEmulator& game = start_game();
  // Releases without a press: pause, reset and save must not react to a key-up.
  send(K::KeyUp, keycode::kSpace);
  send(K::KeyUp, keycode::kR);
  send(K::KeyUp, keycode::k9);
  EXPECT_FALSE(session->paused());
  EXPECT_EQ(game.resets, 0);
  EXPECT_TRUE(log.empty());

  // About two seconds of auto-repeat each: one action per hold.
  hold(keycode::k9, 30);
  hold(keycode::k0, 30);
  EXPECT_EQ(log, (CallLog{"save state 1 [dir/game.nes]", "load state 1 [dir/game.nes]"}));
  hold(keycode::kSpace, 30);
  EXPECT_TRUE(session->paused());
  // With 29 repeats there are 30 key-downs. Toggling on each would be an even number of changes
  // and leave the game paused, so a running game shows that just the first one counted.
  hold(keycode::kSpace, 29);
  EXPECT_FALSE(session->paused());
  hold(keycode::kR, 30);
  EXPECT_EQ(game.resets, 1);
  hold(keycode::k1, 30);
  EXPECT_EQ(game.limit, 8);
  hold(keycode::kM, 30);
  EXPECT_FALSE(session->sound_on());
  hold(keycode::kReturn, 30);
  EXPECT_TRUE(window.is_fullscreen);

  // Game buttons stay held through the repeats.
  send(K::KeyDown, keycode::kS);
  session->handle_input({K::KeyDown, keycode::kS, 0, true});
  EXPECT_EQ(game.buttons, pad::kA);
  send(K::KeyUp, keycode::kS);
  EXPECT_EQ(game.buttons, 0);
}

TEST_F(SessionTest, hot_keys_say_what_they_did_in_the_window) {
  start_game();
  press(keycode::k9);
  EXPECT_EQ(shown().back(), "State saved");
  press(keycode::k0);
  // The file fake refuses to load a state until state_loads is set, as done next.
  EXPECT_EQ(shown().back(), "No save state in slot 1 yet");
  files.state_loads = true;
  press(keycode::k0);
  EXPECT_EQ(shown().back(), "State loaded");
  press(keycode::kSpace);
  EXPECT_EQ(shown().back(), "Paused");
  press(keycode::kF12);
  // The name starts with the game's file name without folder or extension: "dir/game.nes" gives
  // "game".
  EXPECT_EQ(shown().back(), "Screenshot saved: game-20240305-140709.png");
  EXPECT_EQ(log.back(), "screenshot [dir/game.nes]");
  EXPECT_EQ(err.str(), "No save state in slot 1 yet\n")
      << "failures go to standard error too, confirmations to the window only";
  EXPECT_EQ(shown().size(), MessageBoard::kMaxLines) << "the oldest give way";

  // Each message stays a few seconds.
  clock.advance(MessageBoard::kShowFor - std::chrono::milliseconds{1});
  session->messages().expire(clock.now());
  EXPECT_EQ(shown().size(), MessageBoard::kMaxLines);
  clock.advance(std::chrono::milliseconds{1});
  session->messages().expire(clock.now());
  EXPECT_TRUE(shown().empty());
}

TEST_F(SessionTest, escape_leaves_full_screen_and_never_enters_it) {
  // Pressed in a window first, where a plain toggle would have switched to full screen.
  press(keycode::kEscape);
  EXPECT_FALSE(window.is_fullscreen);
  press(keycode::kReturn);
  ASSERT_TRUE(window.is_fullscreen);
  press(keycode::kEscape);
  EXPECT_FALSE(window.is_fullscreen);
}

TEST_F(SessionTest, controller_guide_pauses_on_button_down_only) {
  start_game();
  send(K::ControllerButtonUp, controller_button::kGuide);
  EXPECT_FALSE(session->paused());
  send(K::ControllerButtonDown, controller_button::kGuide);
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(audio.playing());
}

TEST_F(SessionTest, keyboard_and_controller_share_one_button_byte) {
  FakeEmulator& game = start_game();
  send(K::KeyDown, keycode::kS);
  send(K::ControllerButtonDown, controller_button::kA);
  send(K::KeyDown, keycode::kLeft);
  // The S key and the controller's A set the same bit, so two presses show up as one A, joined by
  // Left.
  EXPECT_EQ(game.buttons, pad::kA | pad::kLeft);

  // S is still down here, yet A is cleared: there is one bit per button and no count of how many
  // inputs hold it.
  send(K::ControllerButtonUp, controller_button::kA);
  EXPECT_EQ(game.buttons, pad::kLeft) << "releasing either clears the bit";

  send(K::ControllerButtonDown, controller_button::kB);
  send(K::ControllerButtonDown, controller_button::kX);
  EXPECT_EQ(game.buttons, pad::kLeft | pad::kStart | pad::kB);

  // Held buttons survive a pause.
  send(K::KeyDown, keycode::kSpace);
  EXPECT_EQ(game.buttons, pad::kLeft | pad::kStart | pad::kB);
}

TEST_F(SessionTest, stick_sweep_across_leaves_both_directions_until_the_dead_zone) {
  FakeEmulator& game = start_game();
  // The stick jumps from full left to full right with no event in between. Each side sets its own
  // bit and leaves the opposite one alone; a reading in the dead zone clears both.
  send(K::ControllerAxis, controller_axis::kLeftX, -32768);
  send(K::ControllerAxis, controller_axis::kLeftX, 32767);
  EXPECT_EQ(game.buttons, pad::kLeft | pad::kRight);
  send(K::ControllerAxis, controller_axis::kLeftX, 0);
  EXPECT_EQ(game.buttons, 0);
}

TEST_F(SessionTest, sprite_limit_switches_between_255_and_8) {
  FakeEmulator& game = start_game();
  ASSERT_EQ(game.limit, 255);
  press(keycode::k1);
  EXPECT_EQ(game.limit, 8);
  press(keycode::k1);
  EXPECT_EQ(game.limit, 255);
}

TEST_F(SessionTest, catch_up_frame_runs_when_the_queue_is_nearly_dry) {
  struct Case {
    std::uint32_t queued_bytes;
    bool sound_on;
    int frames;
  };
  // The turning point lies between 2204 and 2208 queued bytes: at 2204 a second frame runs, at
  // 2208 one is enough. With the sound off an empty queue must not cause a catch-up. That case
  // comes last because the sound then stays off for games installed later.
  const Case cases[] = {{0, true, 2}, {2204, true, 2}, {2208, true, 1}, {0, false, 1}};
  for (const Case& c : cases) {
    FakeEmulator& game = start_game();
    if (!c.sound_on) send(K::KeyDown, keycode::kM);
    audio.queued = c.queued_bytes;
    // The audio fake is shared by the cases, so samples from the previous one are removed before
    // counting.
    audio.received.clear();

    EXPECT_EQ(session->run_frames(), std::nullopt);
    EXPECT_EQ(game.frames_run, c.frames) << c.queued_bytes << " bytes queued";
    // The samples of a catch-up frame are queued as well, so two frames give twice
    // samples_per_frame.
    const std::size_t expected_samples = c.sound_on ? c.frames * game.samples_per_frame : 0;
    EXPECT_EQ(audio.received.size(), expected_samples) << c.queued_bytes << " bytes queued";
    EXPECT_TRUE(game.pending.empty());
  }
}

TEST_F(SessionTest, queue_failure_is_fatal) {
  start_game();
  audio.queue_failure = "Audio device is gone";
  EXPECT_EQ(session->run_frames(), "Audio device is gone");
}

TEST_F(SessionTest, jammed_console_is_reported_once_and_never_run_again) {
  FakeEmulator& game = start_game();
  game.jam_on_frame = 2;
  // Frame 2 jams and later calls leave the console alone, so the count ends at 2 however the
  // frames are spread over the five calls.
  for (int i = 0; i < 5; ++i) session->run_frames();
  EXPECT_EQ(err.str(), std::string(kJamText) + "\n");
  EXPECT_EQ(game.frames_run, 2);
  EXPECT_TRUE(session->jammed());

  // Input, state hooks and a new game still work.
  send(K::KeyDown, keycode::kS);
  EXPECT_EQ(game.buttons, pad::kA);
  // The jam goes with the old console, so installing another game is enough to run frames again.
  FakeEmulator& next = start_game("next.nes");
  session->run_frames();
  EXPECT_FALSE(session->jammed());
  EXPECT_GE(next.frames_run, 1);
}

TEST_F(SessionTest, jam_after_a_state_load_is_reported_for_the_loaded_console) {
  FakeEmulator& game = start_game();
  // Frame 1 jams. The failed load changes nothing, so the next call runs no frame and the count
  // stays 1. The successful load makes the console run again: frame 2 jams too and is reported
  // anew, which puts the jam text in err twice, with the failed load's line in between.
  game.jam_on_frame = 1;
  session->run_frames();
  send(K::KeyDown, keycode::k0);  // the load fails: still the same jammed console
  session->run_frames();
  EXPECT_EQ(game.frames_run, 1);

  files.state_loads = true;
  send(K::KeyDown, keycode::k0);
  session->run_frames();
  EXPECT_EQ(game.frames_run, 2);
  EXPECT_EQ(err.str(), std::string(kJamText) + "\nNo save state in slot 1 yet\n" + kJamText + "\n");
}

TEST_F(SessionTest, quit_saves_the_current_games_battery) {
  session->quit();
  // Quitting without a game still calls the save hook, with an empty path.
  EXPECT_EQ(log, CallLog{"save battery []"});
  start_game("dir/game.nes");
  session->quit();
  EXPECT_EQ(log, CallLog{"save battery [dir/game.nes]"});
}

TEST_F(SessionTest, window_title_names_the_running_games_file) {
  EXPECT_EQ(window.title, "VARN Emulator");
  start_game("/home/me/games/Super Game.nes");
  // The folders are cut off, while spaces and the extension stay.
  EXPECT_EQ(window.title, "VARN Emulator - Super Game.nes");
  start_game("plain.zip");
  EXPECT_EQ(window.title, "VARN Emulator - plain.zip");
}

TEST_F(SessionTest, started_game_is_installed_as_a_drop_would_install_it) {
  auto console = std::make_unique<FakeEmulator>("cli");
  // Moving the unique_ptr hands over the object without relocating it, so this reference stays
  // good after the move.
  FakeEmulator& game = *console;
  session->start_game("dir/cli.nes", std::move(console));
  // The sequence of a drop without its open line, since the console arrives ready made.
  const CallLog expected{"audio pause",
                         "audio clear",
                         "save battery []",
                         "load battery [dir/cli.nes]",
                         "load cheats [dir/cli.nes]",
                         "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->game().console.get(), &game);
  EXPECT_FALSE(session->paused());
  EXPECT_TRUE(session->game_loaded());
  EXPECT_EQ(window.title, "VARN Emulator - cli.nes");
}

TEST_F(SessionTest, fast_forward_runs_silent_while_tab_is_held) {
  FakeEmulator& game = start_game();
  send(K::KeyDown, keycode::kTab);
  EXPECT_EQ(session->speed(), Speed::FastForward);
  // Fast forward silences the device without touching the player's choice, so releasing Tab is
  // enough to bring the sound back.
  EXPECT_FALSE(audio.playing());
  EXPECT_TRUE(session->sound_on());
  for (int i = 0; i < 10; ++i) session->run_frames();
  // Ten calls run ten frames: the speed-up is not made inside run_frames, and no catch-up frames
  // are added.
  EXPECT_EQ(game.frames_run, 10);
  EXPECT_TRUE(audio.received.empty());
  EXPECT_TRUE(game.pending.empty());

  send(K::KeyUp, keycode::kTab);
  EXPECT_EQ(session->speed(), Speed::Normal);
  EXPECT_TRUE(audio.playing());
}

TEST_F(SessionTest, rewind_steps_back_through_recorded_frames_and_resumes_from_there) {
  FakeEmulator& game = start_game();
  audio.queued = 10'000;                               // no catch-up frames
  for (int i = 0; i < 40; ++i) session->run_frames();  // snapshots at frames 4, 8, ... 40
  ASSERT_EQ(game.frames_run, 40);
  audio.received.clear();

  send(K::KeyDown, keycode::kS);
  send(K::KeyDown, keycode::kBackspace);
  EXPECT_EQ(session->speed(), Speed::Rewind);
  EXPECT_FALSE(audio.playing());
  // Each step restores the next older snapshot and runs one frame from it to show it.
  for (int expected : {41, 37, 33}) {
    session->run_frames();
    EXPECT_EQ(game.frames_run, expected);
  }
  EXPECT_EQ(game.buttons, pad::kA) << "the buttons held now stay held";
  EXPECT_TRUE(audio.received.empty());

  send(K::KeyUp, keycode::kBackspace);
  EXPECT_TRUE(audio.playing());
  // Play goes on from frame 33, where rewinding stopped, and not from 41, the furthest frame
  // reached.
  session->run_frames();
  EXPECT_EQ(game.frames_run, 34);

  // Back to the oldest snapshot, and no further.
  send(K::KeyDown, keycode::kBackspace);
  // Twenty steps are more than the ten snapshots taken up to frame 40. The oldest, at frame 4, is
  // kept and restored again, and running one frame from it gives 5.
  for (int i = 0; i < 20; ++i) session->run_frames();
  EXPECT_EQ(game.frames_run, 5);
}

TEST_F(SessionTest, rewind_brings_a_jammed_game_back_and_forgets_the_old_game_on_a_drop) {
  FakeEmulator& game = start_game();
  game.jam_on_frame = 9;
  // Snapshots exist at frames 4 and 8. The jam at 9 holds the count there, even with calls to
  // spare.
  for (int i = 0; i < 12; ++i) session->run_frames();
  ASSERT_TRUE(session->jammed());
  ASSERT_EQ(game.frames_run, 9);

  send(K::KeyDown, keycode::kBackspace);
  // A jammed game counts as active while Backspace is held, so that rewinding can bring it back.
  EXPECT_TRUE(session->active());
  session->run_frames();  // back to frame 8, then frame 9 jams again
  session->run_frames();  // back to frame 4, and 5 runs
  EXPECT_EQ(game.frames_run, 5);
  EXPECT_FALSE(session->jammed());

  FakeEmulator& next = start_game("next.nes");
  // Backspace is still held, so the new game starts out rewinding. With the old snapshots gone
  // there is nothing to restore, and no frame runs.
  session->run_frames();
  EXPECT_EQ(next.restores, 0) << "the new game has no past yet";
  EXPECT_EQ(next.frames_run, 0);
}

TEST_F(SessionTest, battery_ram_reaches_its_file_within_five_seconds_of_a_change) {
  auto console = std::make_unique<FakeEmulator>("battery");
  // The RAM is in place before the session takes the console, so the writes further down are the
  // first changes it can notice.
  console->battery = std::vector<std::uint8_t>(8192, 0);
  FakeEmulator& game = *console;
  session->start_game("dir/battery.nes", std::move(console));
  // Installing the game logs battery calls of its own, which would spoil the check for an empty
  // log.
  log.clear();

  // Six seconds is past the interval, so a look happens here and finds nothing to write. The next
  // is due five seconds later: at 4.9 s nothing happens, at 5.0 s the changed byte is saved.
  clock.advance(std::chrono::seconds{6});
  session->flush_battery();
  EXPECT_TRUE(log.empty()) << "unchanged RAM is not written";

  (*game.battery)[100] = 0x42;
  clock.advance(std::chrono::milliseconds{4'900});
  session->flush_battery();
  EXPECT_TRUE(log.empty());
  clock.advance(std::chrono::milliseconds{100});
  session->flush_battery();
  EXPECT_EQ(log, CallLog{"save battery [dir/battery.nes]"});

  clock.advance(std::chrono::seconds{5});
  session->flush_battery();
  EXPECT_EQ(log.size(), 1u) << "written once per change";

  // A lasting failure is reported once, not every five seconds.
  files.battery_failure = "Couldn't save: Read-only file system";
  // Each value differs from the one before, so each look makes a write attempt and the log grows
  // from 1 to 4 entries, failures included. The error text is the same each time and is printed
  // once.
  for (std::uint8_t value : {1, 2, 3}) {
    (*game.battery)[0] = value;
    clock.advance(std::chrono::seconds{5});
    session->flush_battery();
  }
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(err.str(), "Couldn't save: Read-only file system\n");
  EXPECT_EQ(shown().back(), "Couldn't save: Read-only file system");
}

// A write that failed (a full disk) did not put the RAM in the file: it is tried again at each
// look until one succeeds, so freeing space saves the game without it touching its RAM again.
TEST_F(SessionTest, a_failed_battery_write_is_tried_again_at_the_next_look) {
  auto console = std::make_unique<FakeEmulator>("battery");
  console->battery = std::vector<std::uint8_t>(8192, 0);
  FakeEmulator& game = *console;
  session->start_game("dir/battery.nes", std::move(console));
  log.clear();

  (*game.battery)[7] = 0x99;
  files.battery_failure = "Couldn't save: No space left on device";
  clock.advance(std::chrono::seconds{5});
  session->flush_battery();
  clock.advance(std::chrono::seconds{5});
  session->flush_battery();
  EXPECT_EQ(log.size(), 2u) << "the unsaved RAM is written again";
  EXPECT_EQ(err.str(), "Couldn't save: No space left on device\n");

  files.battery_failure.reset();  // space freed
  // The RAM has not changed since the failures, so the third write comes from the retry alone.
  clock.advance(std::chrono::seconds{5});
  session->flush_battery();
  EXPECT_EQ(log.size(), 3u);
  clock.advance(std::chrono::seconds{5});
  session->flush_battery();
  EXPECT_EQ(log.size(), 3u) << "once written, unchanged RAM is left alone";
}

}  // namespace
