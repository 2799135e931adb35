#include "session.h"

#include <utility>

#include "input_map.h"
#include "pacing.h"

Session::Session(std::unique_ptr<Emulator> empty_console, GameOpener open, SessionDevices devices)
    : game_{std::move(empty_console), {}},
      open_(std::move(open)),
      dev_(devices),
      frame_duration_(frame_duration_for(game_.console->frames_per_second())) {}

bool Session::run_one_frame() {
  if (std::optional<std::string> failure = game_.console->run_frame()) {
    dev_.err << *failure << '\n';
    jammed_ = true;
    return false;
  }
  return true;
}

FatalError Session::run_frames() {
  if (paused_ || jammed_) return std::nullopt;
  if (!run_one_frame()) return std::nullopt;
  if (!dev_.audio.playing()) {
    // Sound is off: drop the samples so the console's list does not grow.
    game_.console->take_samples();
    return std::nullopt;
  }
  if (needs_catch_up_frame(dev_.audio.queued_bytes()) && !run_one_frame()) return std::nullopt;
  const std::vector<float> samples = game_.console->take_samples();
  return dev_.audio.queue(samples);
}

void Session::drop_file(const std::string& path) {
  dev_.audio.set_paused(true);
  dev_.audio.clear();
  EmulatorResult opened = open_(path);
  if (!opened) {
    dev_.err << opened.error() << '\n';
    dev_.audio.set_paused(false);
    return;
  }
  dev_.files.save_battery(game_);
  game_.game_path = path;
  game_.console = std::move(opened).value();
  paused_ = false;
  game_loaded_ = true;
  jammed_ = false;
  frame_duration_ = frame_duration_for(game_.console->frames_per_second());
  dev_.files.load_battery(game_);
  dev_.audio.set_paused(false);
}

void Session::quit() {
  dev_.files.save_battery(game_);
}

FatalError Session::handle_input(const InputEvent& event) {
  // Before the first game only full screen and controller hot-plug work.
  if (game_loaded_) apply_game_input(event);
  if (event.kind == InputEvent::Kind::KeyDown && event.code == keycode::kReturn) {
    return toggle_fullscreen();
  }
  if (event.kind == InputEvent::Kind::ControllerAdded) announce_controller(event.code);
  return std::nullopt;
}

void Session::apply_game_input(const InputEvent& event) {
  using K = InputEvent::Kind;
  switch (event.kind) {
    case K::KeyDown:
    case K::KeyUp:
      if (auto action = key_action_for(event.code)) apply_action(*action, event.kind == K::KeyDown);
      break;
    case K::ControllerButtonDown:
    case K::ControllerButtonUp:
      if (auto action = controller_action_for(event.code)) {
        apply_action(*action, event.kind == K::ControllerButtonDown);
      }
      break;
    case K::ControllerAxis:
      game_.console->set_buttons1(
          apply_stick_axis(game_.console->buttons1(), event.code, event.axis_value));
      break;
    case K::ControllerAdded: break;
  }
}

void Session::apply_action(const KeyAction& action, bool pressed) {
  if (action.kind == KeyAction::Kind::Button) {
    set_button_bits(action.mask, pressed);
    return;
  }
  // Hot keys act on the press only; auto-repeat presses act again.
  if (!pressed) return;
  Emulator& console = *game_.console;
  switch (action.kind) {
    case KeyAction::Kind::TogglePause:
      paused_ = !paused_;
      flip_audio();
      break;
    case KeyAction::Kind::Reset: console.reset(); break;
    case KeyAction::Kind::ToggleSound: flip_audio(); break;
    case KeyAction::Kind::SaveState: dev_.files.save_state(game_); break;
    case KeyAction::Kind::LoadState:
      // The loaded console is a different machine; its own jam state decides from here on.
      if (dev_.files.load_state(game_)) jammed_ = false;
      break;
    case KeyAction::Kind::ToggleSpriteLimit:
      console.set_sprite_limit(console.sprite_limit() == 8 ? 255 : 8);
      break;
    case KeyAction::Kind::Button: break;
  }
}

void Session::set_button_bits(std::uint8_t mask, bool pressed) {
  const std::uint8_t buttons = game_.console->buttons1();
  game_.console->set_buttons1(pressed ? buttons | mask
                                      : buttons & static_cast<std::uint8_t>(~mask));
}

// The device's own state decides, not `paused_`: the sound toggle can leave the two apart.
void Session::flip_audio() {
  dev_.audio.set_paused(dev_.audio.playing());
}

FatalError Session::toggle_fullscreen() {
  return dev_.window.set_fullscreen(!dev_.window.fullscreen());
}

void Session::announce_controller(int device_index) {
  if (std::optional<std::string> name = dev_.controllers.open(device_index)) {
    dev_.out << "Found controller: " << *name << "\n\n";
  } else {
    dev_.err << "A controller was connected, but I couldn't initialize it\n\n";
  }
}
