#include "session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes.h"
#include "input_map.h"

namespace {

using K = InputEvent::Kind;
using std::chrono::nanoseconds;

constexpr char kJamText[] = "System jammed! (reached JAM instruction)";

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    audio.log = &log;
    files.log = &log;
    auto empty_console = std::make_unique<FakeEmulator>("empty");
    empty = empty_console.get();
    session = std::make_unique<Session>(
        std::move(empty_console), [this](const std::string& path) { return open(path); },
        SessionDevices{audio, window, controllers, files, out, err});
  }

  // "bad" paths are not game images; "pal" paths are 50.007 frames per second.
  EmulatorResult open(const std::string& path) {
    log.push_back("open [" + path + "]");
    if (path.find("bad") != std::string::npos) {
      return EmulatorResult::failure("Invalid or unsupported ROM header");
    }
    auto console = std::make_unique<FakeEmulator>(path);
    if (path.find("pal") != std::string::npos) console->fps = 50.007f;
    opened = console.get();
    return EmulatorResult(std::move(console));
  }

  FakeEmulator& start_game(const std::string& path = "dir/game.nes") {
    session->drop_file(path);
    log.clear();
    return *opened;
  }

  FatalError send(K kind, std::int32_t code, std::int16_t value = 0) {
    return session->handle_input({kind, code, value});
  }
  void press(std::int32_t key) {
    send(K::KeyDown, key);
    send(K::KeyUp, key);
  }
  const FakeEmulator& running() const {
    return static_cast<const FakeEmulator&>(*session->game().console);
  }

  CallLog log;
  FakeAudio audio;
  FakeWindow window;
  FakeControllers controllers;
  FakeGameFiles files;
  std::ostringstream out;
  std::ostringstream err;
  FakeEmulator* empty = nullptr;
  FakeEmulator* opened = nullptr;
  std::unique_ptr<Session> session;
};

TEST_F(SessionTest, starts_paused_without_a_game_at_ntsc_pace) {
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(session->game_loaded());
  EXPECT_EQ(session->game().game_path, "");
  EXPECT_EQ(session->frame_duration(), nanoseconds{16'639'268});
  EXPECT_EQ(session->run_frames(), std::nullopt);
  EXPECT_EQ(empty->frames_run, 0);
}

TEST_F(SessionTest, drop_of_valid_image_swaps_it_in_and_unpauses) {
  session->drop_file("dir/pal game.nes");

  const CallLog expected{"audio pause",
                         "audio clear",
                         "open [dir/pal game.nes]",
                         "save battery []",
                         "load battery [dir/pal game.nes]",
                         "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->game().console.get(), opened);
  EXPECT_EQ(session->game().game_path, "dir/pal game.nes");
  EXPECT_FALSE(session->paused());
  EXPECT_TRUE(session->game_loaded());
  EXPECT_TRUE(audio.playing());
  EXPECT_EQ(session->frame_duration(), nanoseconds{19'997'200});
  EXPECT_EQ(err.str(), "");

  session->run_frames();
  EXPECT_GE(opened->frames_run, 1);
}

TEST_F(SessionTest, dropping_a_second_game_saves_the_first_ones_battery_then_loads_the_new) {
  start_game("a.nes");
  session->drop_file("b.nes");
  const CallLog expected{"audio pause",          "audio clear",          "open [b.nes]",
                         "save battery [a.nes]", "load battery [b.nes]", "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->frame_duration(), nanoseconds{16'639'268});
}

TEST_F(SessionTest, bad_drop_keeps_the_old_game_and_resumes_its_sound) {
  FakeEmulator& game = start_game("good.nes");
  send(K::KeyDown, keycode::kSpace);  // paused, sound off
  ASSERT_TRUE(session->paused());
  log.clear();

  session->drop_file("bad.nes");

  EXPECT_EQ(err.str(), "Invalid or unsupported ROM header\n");
  const CallLog expected{"audio pause", "audio clear", "open [bad.nes]", "audio unpause"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(session->game().console.get(), &game);
  EXPECT_EQ(session->game().game_path, "good.nes");
  EXPECT_TRUE(session->paused());
  EXPECT_TRUE(session->game_loaded());
  EXPECT_TRUE(audio.playing());
}

TEST_F(SessionTest, bad_drop_before_any_game_stays_in_the_no_game_state) {
  session->drop_file("bad.nes");
  EXPECT_EQ(err.str(), "Invalid or unsupported ROM header\n");
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(session->game_loaded());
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
  send(K::ControllerAxis, controller_axis::kLeftX, 32767);

  EXPECT_EQ(empty->buttons, 0);
  EXPECT_EQ(empty->resets, 0);
  EXPECT_EQ(empty->limit, 255);
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(audio.playing());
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
  controllers.name.reset();
  send(K::ControllerAdded, 0);
  EXPECT_EQ(err.str(), "A controller was connected, but I couldn't initialize it\n\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(SessionTest, fullscreen_failure_is_fatal) {
  window.failure = "No full screen here";
  EXPECT_EQ(send(K::KeyDown, keycode::kReturn), "No full screen here");
}

TEST_F(SessionTest, pause_and_sound_toggles_keep_their_own_states) {
  FakeEmulator& game = start_game();
  ASSERT_TRUE(audio.playing());

  send(K::KeyDown, keycode::kSpace);  // pauses emulation and sound
  EXPECT_TRUE(session->paused());
  EXPECT_FALSE(audio.playing());

  send(K::KeyDown, keycode::kM);  // sound back on, emulation still paused
  EXPECT_TRUE(session->paused());
  EXPECT_TRUE(audio.playing());
  session->run_frames();
  EXPECT_EQ(game.frames_run, 0);
  EXPECT_TRUE(audio.received.empty());

  send(K::KeyDown, keycode::kSpace);  // emulation resumes, sound device pauses
  EXPECT_FALSE(session->paused());
  EXPECT_FALSE(audio.playing());
  session->run_frames();
  EXPECT_EQ(game.frames_run, 1);
  EXPECT_EQ(game.take_calls, 1) << "samples are discarded while the sound is off";
  EXPECT_TRUE(audio.received.empty());

  send(K::KeyDown, keycode::kM);
  audio.queued = 10'000;
  session->run_frames();
  EXPECT_EQ(audio.received.size(), game.samples_per_frame);
  EXPECT_TRUE(game.pending.empty());
}

TEST_F(SessionTest, hot_keys_act_on_each_key_down_and_never_on_key_up) {
  FakeEmulator& game = start_game();
  send(K::KeyUp, keycode::kSpace);
  send(K::KeyUp, keycode::kR);
  send(K::KeyUp, keycode::k9);
  EXPECT_FALSE(session->paused());
  EXPECT_EQ(game.resets, 0);
  EXPECT_TRUE(log.empty());

  // Auto-repeat sends key-downs only: each one acts again.
  send(K::KeyDown, keycode::kSpace);
  send(K::KeyDown, keycode::kSpace);
  EXPECT_FALSE(session->paused());
  send(K::KeyDown, keycode::kR);
  EXPECT_EQ(game.resets, 1);

  log.clear();
  send(K::KeyDown, keycode::k9);
  send(K::KeyDown, keycode::k9);
  send(K::KeyDown, keycode::k0);
  const CallLog expected{"save state [dir/game.nes]", "save state [dir/game.nes]",
                         "load state [dir/game.nes]"};
  EXPECT_EQ(log, expected);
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
  EXPECT_EQ(game.buttons, pad::kA | pad::kLeft);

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
  const Case cases[] = {{0, true, 2}, {2204, true, 2}, {2208, true, 1}, {0, false, 1}};
  for (const Case& c : cases) {
    FakeEmulator& game = start_game();
    if (!c.sound_on) send(K::KeyDown, keycode::kM);
    audio.queued = c.queued_bytes;
    audio.received.clear();

    EXPECT_EQ(session->run_frames(), std::nullopt);
    EXPECT_EQ(game.frames_run, c.frames) << c.queued_bytes << " bytes queued";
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
  for (int i = 0; i < 5; ++i) session->run_frames();
  EXPECT_EQ(err.str(), std::string(kJamText) + "\n");
  EXPECT_EQ(game.frames_run, 2);
  EXPECT_TRUE(session->jammed());

  // Input, state hooks and a new game still work.
  send(K::KeyDown, keycode::kS);
  EXPECT_EQ(game.buttons, pad::kA);
  FakeEmulator& next = start_game("next.nes");
  session->run_frames();
  EXPECT_FALSE(session->jammed());
  EXPECT_GE(next.frames_run, 1);
}

TEST_F(SessionTest, jam_after_a_state_load_is_reported_for_the_loaded_console) {
  FakeEmulator& game = start_game();
  game.jam_on_frame = 1;
  session->run_frames();
  send(K::KeyDown, keycode::k0);  // the load fails: still the same jammed console
  session->run_frames();
  EXPECT_EQ(game.frames_run, 1);

  files.state_loads = true;
  send(K::KeyDown, keycode::k0);
  session->run_frames();
  EXPECT_EQ(game.frames_run, 2);
  EXPECT_EQ(err.str(), std::string(kJamText) + "\n" + kJamText + "\n");
}

TEST_F(SessionTest, quit_saves_the_current_games_battery) {
  session->quit();
  EXPECT_EQ(log, CallLog{"save battery []"});
  start_game("dir/game.nes");
  session->quit();
  EXPECT_EQ(log, CallLog{"save battery [dir/game.nes]"});
}

}  // namespace
