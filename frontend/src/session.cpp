#include "session.h"

#include <string>
#include <utility>

#include "input_map.h"
#include "pacing.h"

namespace {

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

std::string window_title_for(const std::string& game_path) {
  return "VARN Emulator - " + file_name_of(game_path);
}

Session::Session(std::unique_ptr<Emulator> empty_console, GameOpener open, SessionDevices devices)
    : game_{std::move(empty_console), {}},
      open_(std::move(open)),
      dev_(devices),
      frame_duration_(frame_duration_for(game_.console->frames_per_second())) {}

Speed Session::speed() const {
  if (rewind_held_) return Speed::Rewind;
  if (fast_forward_held_) return Speed::FastForward;
  return Speed::Normal;
}

bool Session::active() const {
  // A jammed game can still be rewound out of its jam.
  return console_runs() || (game_loaded_ && !paused_ && speed() == Speed::Rewind);
}

bool Session::run_one_frame() {
  ++picture_revision_;
  if (std::optional<std::string> failure = game_.console->run_frame()) {
    report(*failure);
    jammed_ = true;
    sync_audio();
    return false;
  }
  ++frames_since_snapshot_;
  return true;
}

// Called once the frame's samples are taken, so a snapshot carries no sound of its own.
void Session::record_if_due() {
  if (frames_since_snapshot_ < kFramesPerSnapshot) return;
  frames_since_snapshot_ = 0;
  rewind_.record(*game_.console);
}

FatalError Session::run_frames() {
  if (!active()) return std::nullopt;
  if (speed() == Speed::Rewind) {
    step_back();
    return std::nullopt;
  }
  if (!run_one_frame()) return std::nullopt;
  if (!dev_.audio.playing()) {
    // No sound plays: drop the samples so the console's list does not grow.
    game_.console->take_samples();
    record_if_due();
    return std::nullopt;
  }
  if (needs_catch_up_frame(dev_.audio.queued_bytes()) && !run_one_frame()) return std::nullopt;
  const std::vector<float> samples = game_.console->take_samples();
  record_if_due();
  return dev_.audio.queue(samples);
}

void Session::step_back() {
  Emulator& console = *game_.console;
  // The buttons the player holds now stay held: only the game goes back in time.
  const std::uint8_t held = console.buttons1();
  if (!rewind_.step_back(console)) return;  // nothing older is kept: the picture stays
  console.set_buttons1(held);
  jammed_ = false;
  frames_since_snapshot_ = 0;
  // A snapshot holds no picture; one frame from it shows where the game now stands.
  run_one_frame();
  console.take_samples();
}

void Session::drop_file(const std::string& path) {
  dev_.audio.set_paused(true);
  dev_.audio.clear();
  EmulatorResult opened = open_(path);
  if (!opened) {
    report(opened.error());
    sync_audio();
    return;
  }
  install(path, std::move(opened).value());
}

void Session::start_game(std::string path, std::unique_ptr<Emulator> console) {
  dev_.audio.set_paused(true);
  dev_.audio.clear();
  install(std::move(path), std::move(console));
}

void Session::install(std::string path, std::unique_ptr<Emulator> console) {
  if (auto failure = dev_.files.save_battery(game_)) report(*failure);
  game_.game_path = std::move(path);
  game_.console = std::move(console);
  paused_ = false;
  game_loaded_ = true;
  jammed_ = false;
  frame_duration_ = frame_duration_for(game_.console->frames_per_second());
  if (auto failure = dev_.files.load_battery(game_)) report(*failure);
  battery_watch_.start(*game_.console, dev_.clock.now());
  battery_failure_.clear();
  // Snapshots of the old game would give the new cartridge another game's machine.
  rewind_.clear();
  frames_since_snapshot_ = 0;
  ++picture_revision_;
  dev_.window.set_title(window_title_for(game_.game_path));
  sync_audio();
}

void Session::flush_battery() {
  if (!battery_watch_.write_due(*game_.console, dev_.clock.now())) return;
  std::optional<std::string> failure = dev_.files.save_battery(game_);
  if (!failure) {
    battery_failure_.clear();
    return;
  }
  if (*failure != battery_failure_) report(*failure);
  battery_failure_ = *failure;
}

void Session::quit() {
  if (auto failure = dev_.files.save_battery(game_)) dev_.err << *failure << '\n';
}

void Session::show(std::string text) {
  messages_.post(std::move(text), dev_.clock.now());
}

void Session::report(const std::string& text) {
  dev_.err << text << '\n';
  show(text);
}

FatalError Session::handle_input(const InputEvent& event) {
  // Before the first game only full screen and controller hot-plug work.
  if (game_loaded_) apply_game_input(event);
  if (event.kind == InputEvent::Kind::ControllerAdded) announce_controller(event.code);
  return handle_window_keys(event);
}

void Session::apply_game_input(const InputEvent& event) {
  using K = InputEvent::Kind;
  switch (event.kind) {
    case K::KeyDown:
    case K::KeyUp:
      if (event.kind == K::KeyDown && change_track(event.code)) break;
      if (auto action = key_action_for(event.code)) {
        apply_action(*action, event.kind == K::KeyDown, event.repeat);
      }
      break;
    case K::ControllerButtonDown:
    case K::ControllerButtonUp:
      if (auto action = controller_action_for(event.code)) {
        apply_action(*action, event.kind == K::ControllerButtonDown, false);
      }
      break;
    case K::ControllerAxis:
      game_.console->set_buttons1(
          apply_stick_axis(game_.console->buttons1(), event.code, event.axis_value));
      break;
    case K::ControllerAdded: break;
  }
}

// A music file takes Left and Right for the previous and next song; a game gets them as the
// controller's buttons. The keyboard's auto-repeat steps through the songs.
bool Session::change_track(std::int32_t key) {
  if (key != keycode::kLeft && key != keycode::kRight) return false;
  const std::optional<MusicInfo> music = game_.console->music_info();
  if (!music) return false;
  const int step = key == keycode::kLeft ? -1 : 1;
  const int track = (music->song - 1 + step + music->songs) % music->songs + 1;
  if (game_.console->select_track(track)) {
    rewind_.clear();  // the rewind would bring the old song back
    frames_since_snapshot_ = 0;
    ++picture_revision_;
    show("Track " + std::to_string(track) + " of " + std::to_string(music->songs));
  }
  return true;
}

void Session::apply_action(const KeyAction& action, bool pressed, bool repeat) {
  switch (action.kind) {
    case KeyAction::Kind::Button: set_button_bits(action.mask, pressed); return;
    case KeyAction::Kind::FastForward:
      fast_forward_held_ = pressed;
      sync_audio();
      return;
    case KeyAction::Kind::Rewind:
      rewind_held_ = pressed;
      sync_audio();
      return;
    default: break;
  }
  // Hot keys act on the first key-down only: an auto-repeat would save the state again and
  // again, or flip the pause back.
  if (pressed && !repeat) apply_hot_key(action.kind);
}

void Session::apply_hot_key(KeyAction::Kind kind) {
  Emulator& console = *game_.console;
  switch (kind) {
    case KeyAction::Kind::TogglePause:
      paused_ = !paused_;
      show(paused_ ? "Paused" : "Resumed");
      sync_audio();
      break;
    case KeyAction::Kind::Reset:
      console.reset();
      show("Reset");
      break;
    case KeyAction::Kind::ToggleSound:
      sound_on_ = !sound_on_;
      show(sound_on_ ? "Sound on" : "Sound off");
      sync_audio();
      break;
    case KeyAction::Kind::SaveState: save_state(); break;
    case KeyAction::Kind::LoadState: load_state(); break;
    case KeyAction::Kind::ToggleSpriteLimit:
      console.set_sprite_limit(console.sprite_limit() == 8 ? 255 : 8);
      show(console.sprite_limit() == 8 ? "Sprites per line: 8" : "Sprites per line: unlimited");
      break;
    case KeyAction::Kind::Screenshot: save_screenshot(); break;
    case KeyAction::Kind::Button:
    case KeyAction::Kind::FastForward:
    case KeyAction::Kind::Rewind: break;
  }
}

void Session::set_button_bits(std::uint8_t mask, bool pressed) {
  const std::uint8_t buttons = game_.console->buttons1();
  game_.console->set_buttons1(pressed ? buttons | mask
                                      : buttons & static_cast<std::uint8_t>(~mask));
}

// Sound plays while the player wants it and the game runs at its own speed; pause, resume,
// drops, fast-forward and rewind change only whether it plays, never the player's setting.
void Session::sync_audio() {
  const bool play = sound_on_ && console_runs() && speed() == Speed::Normal;
  if (dev_.audio.playing() != play) dev_.audio.set_paused(!play);
}

void Session::save_state() {
  if (auto failure = dev_.files.save_state(game_)) {
    report(*failure);
  } else {
    show("State saved");
  }
}

void Session::load_state() {
  if (auto failure = dev_.files.load_state(game_)) {
    report(*failure);
    return;
  }
  // The loaded console is a different machine; its own jam state decides from here on.
  jammed_ = false;
  show("State loaded");
  sync_audio();
}

void Session::save_screenshot() {
  auto written = dev_.files.save_screenshot(game_);
  if (!written) {
    report(written.error());
    return;
  }
  show("Screenshot saved: " + file_name_of(written.value()));
}

FatalError Session::handle_window_keys(const InputEvent& event) {
  if (event.kind != InputEvent::Kind::KeyDown || event.repeat) return std::nullopt;
  if (event.code == keycode::kReturn) return dev_.window.set_fullscreen(!dev_.window.fullscreen());
  if (event.code == keycode::kEscape && dev_.window.fullscreen()) {
    return dev_.window.set_fullscreen(false);
  }
  return std::nullopt;
}

void Session::announce_controller(int device_index) {
  if (std::optional<std::string> name = dev_.controllers.open(device_index)) {
    dev_.out << "Found controller: " << *name << "\n\n";
    show("Found controller: " + *name);
  } else {
    const std::string text = "A controller was connected, but I couldn't initialize it";
    dev_.err << text << "\n\n";
    show(text);
  }
}
