#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "fakes.h"
#include "key_action.h"
#include "sdl_app.h"
#include "settings.h"

namespace {

// Pushes scripted events from inside the real loop: each iteration draws the console's frame.
struct ScriptedEmulator : FakeEmulator {
  std::function<void(int)> on_draw;
  int* frames_counter = nullptr;
  mutable int draws = 0;

  std::optional<std::string> run_frame() override {
    if (frames_counter) ++*frames_counter;
    return FakeEmulator::run_frame();
  }
  std::span<const std::uint8_t> frame_rgba() const override {
    ++draws;
    if (on_draw) on_draw(draws);
    return FakeEmulator::frame_rgba();
  }
};

void push_event(SDL_EventType type, const char* file = nullptr) {
  SDL_Event event{};
  event.type = type;
  if (file) event.drop.file = SDL_strdup(file);
  SDL_PushEvent(&event);
}

TEST(DesktopShell, runs_a_dropped_game_headless_and_quits_with_status_0) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The dummy video driver has no accelerated renderer; naming one overrides the flag.
  setenv("SDL_RENDER_DRIVER", "software", 1);

  CallLog log;
  const Settings settings = default_settings();
  FakeGameFiles files;
  files.log = &log;
  int game_frames = 0;
  std::string opened_path;

  // The empty console is made once SDL2's event queue is up; without a game nothing is drawn
  // again until something happens, so the drop is queued right away.
  auto make_empty = [] {
    push_event(SDL_DROPFILE, "smoke.nes");
    return std::unique_ptr<Emulator>(std::make_unique<ScriptedEmulator>());
  };
  auto open_game = [&](const std::string& path) {
    opened_path = path;
    auto console = std::make_unique<ScriptedEmulator>();
    console->frames_counter = &game_frames;
    console->on_draw = [](int draw) {
      if (draw == 3) push_event(SDL_QUIT);
    };
    return EmulatorResult(std::unique_ptr<Emulator>(std::move(console)));
  };

  const int status = run_desktop({open_game, make_empty, files, {}, settings, {}});

  EXPECT_EQ(status, 0);
  EXPECT_EQ(opened_path, "smoke.nes");
  EXPECT_GE(game_frames, 2);
  const CallLog expected{"save battery []", "load battery [smoke.nes]", "load cheats [smoke.nes]",
                         "save battery [smoke.nes]"};
  EXPECT_EQ(log, expected);
}

// No sound device: the program says so once and runs the game given at start-up silent, paced
// by the clock.
TEST(DesktopShell, runs_silent_without_a_sound_device_and_starts_the_given_game) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);

  CallLog log;
  const Settings settings = default_settings();
  FakeGameFiles files;
  files.log = &log;
  int game_frames = 0;
  auto game = std::make_unique<ScriptedEmulator>();
  game->frames_counter = &game_frames;
  game->on_draw = [](int draw) {
    if (draw == 30) push_event(SDL_QUIT);
  };
  auto make_empty = [] { return std::unique_ptr<Emulator>(std::make_unique<ScriptedEmulator>()); };
  auto refuse = [](const std::string&) { return EmulatorResult::failure("not used"); };

  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  const int status =
      run_desktop({refuse, make_empty, files, {std::move(game), "given.nes"}, settings, {}});
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 0);
  EXPECT_NE(err.find("No sound device: running silent: "), std::string::npos) << err;
  EXPECT_EQ(err.find("No sound device"), err.rfind("No sound device")) << "said once";
  EXPECT_GE(game_frames, 29);
  // 30 pictures at 60.1 per second take half a second by the clock, with or without sound.
  EXPECT_GE(took, std::chrono::milliseconds{450});
  const CallLog expected{"save battery []", "load battery [given.nes]", "load cheats [given.nes]",
                         "save battery [given.nes]"};
  EXPECT_EQ(log, expected);
}

}  // namespace

namespace {

void push_key(SDL_EventType type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

// Two virtual gamepads and a remapped key, through SDL2's own event queue: each pad plays for
// its own player, the key presses what the settings say.
TEST(DesktopShell, remapped_keys_and_two_gamepads_reach_their_ports) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // The dummy driver's window never has the focus, and SDL2 drops pad input while no window of
  // the program has it.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);

  SettingsLoad load = parse_settings("[player1.keys]\nselect = \"K\"\n", "settings.toml");
  ASSERT_TRUE(load.problems.empty());
  FakeGameFiles files;
  ScriptedEmulator* game = nullptr;
  std::array<SDL_Joystick*, 2> pads{};
  std::array<std::uint8_t, 2> seen{};
  auto make_empty = [] { return std::unique_ptr<Emulator>(std::make_unique<ScriptedEmulator>()); };
  auto refuse = [](const std::string&) { return EmulatorResult::failure("not used"); };
  auto console = std::make_unique<ScriptedEmulator>();
  game = console.get();
  game->on_draw = [&](int draw) {
    switch (draw) {
      case 2:
        for (SDL_Joystick*& pad : pads) {
          const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
          ASSERT_GE(index, 0) << SDL_GetError();
          pad = SDL_JoystickOpen(index);
          ASSERT_NE(pad, nullptr) << SDL_GetError();
        }
        break;
      case 6:
        // Pad 1 presses A (A), pad 2 presses X (B) and the D-pad's right.
        SDL_JoystickSetVirtualButton(pads[0], SDL_CONTROLLER_BUTTON_A, 1);
        SDL_JoystickSetVirtualButton(pads[1], SDL_CONTROLLER_BUTTON_X, 1);
        SDL_JoystickSetVirtualButton(pads[1], SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
        push_key(SDL_KEYDOWN, SDLK_k);
        push_key(SDL_KEYDOWN, SDLK_e);  // Select's old key does nothing now
        break;
      case 10:
        seen = {game->player_buttons(0), game->player_buttons(1)};
        push_event(SDL_QUIT);
        break;
      default: break;
    }
  };
  testing::internal::CaptureStdout();
  const int status =
      run_desktop({refuse, make_empty, files, {std::move(console), "pads.nes"}, load.settings, {}});
  const std::string out = testing::internal::GetCapturedStdout();
  for (SDL_Joystick* pad : pads) {
    if (pad != nullptr) SDL_JoystickClose(pad);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;  // two "Found controller"
  EXPECT_EQ(seen[0], pad::kA | pad::kSelect);
  EXPECT_EQ(seen[1], pad::kB | pad::kRight);
}

}  // namespace

namespace {

// With a fast-forward limit, each picture under a held Tab has that many frames behind it.
TEST(DesktopShell, fast_forward_limit_runs_that_many_frames_a_picture) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  SettingsLoad load = parse_settings("[play]\nfast_forward = 3\n", "settings.toml");
  ASSERT_TRUE(load.problems.empty());
  FakeGameFiles files;
  int frames = 0;
  int at_draw_6 = 0;
  int at_draw_10 = 0;
  auto console = std::make_unique<ScriptedEmulator>();
  console->frames_counter = &frames;
  console->on_draw = [&](int draw) {
    if (draw == 3) push_key(SDL_KEYDOWN, SDLK_TAB);
    if (draw == 6) at_draw_6 = frames;
    if (draw == 10) {
      at_draw_10 = frames;
      push_event(SDL_QUIT);
    }
  };
  auto make_empty = [] { return std::unique_ptr<Emulator>(std::make_unique<ScriptedEmulator>()); };
  auto refuse = [](const std::string&) { return EmulatorResult::failure("not used"); };
  const int status =
      run_desktop({refuse, make_empty, files, {std::move(console), "fast.nes"}, load.settings, {}});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(at_draw_10 - at_draw_6, 4 * 3);
}

}  // namespace
