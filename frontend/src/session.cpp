#include "session.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "input_map.h"
#include "key_names.h"
#include "menu_settings.h"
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

std::size_t rewind_snapshots_for(int seconds) {
  if (seconds == 30) return kRewindSnapshots;
  // 60.0988 frames a second, one snapshot every kFramesPerSnapshot frames; at least one slot.
  const double snapshots = seconds * 60.0988 / kFramesPerSnapshot;
  return std::max<std::size_t>(1, static_cast<std::size_t>(snapshots + 0.999));
}

PortSetup port_setup_for(const Settings& settings, std::uint8_t expansion_device) {
  // NES 2.0 default expansion devices: 2 a Four Score, 3 the Famicom four-player adapter,
  // 8 a Zapper on port 2.
  PortSetup setup;
  const PortAdapter header_adapter = expansion_device == 3   ? PortAdapter::FamicomFourPlayers
                                     : expansion_device == 2 ? PortAdapter::FourScore
                                                             : PortAdapter::None;
  switch (settings.four_players) {
    case DeviceChoice::Auto: setup.adapter = header_adapter; break;
    case DeviceChoice::On:
      setup.adapter = header_adapter == PortAdapter::FamicomFourPlayers
                          ? PortAdapter::FamicomFourPlayers
                          : PortAdapter::FourScore;
      break;
    case DeviceChoice::Off: setup.adapter = PortAdapter::None; break;
  }
  setup.zapper = settings.zapper == DeviceChoice::On ||
                 (settings.zapper == DeviceChoice::Auto && expansion_device == 8);
  return setup;
}

Session::Session(std::unique_ptr<Emulator> empty_console, GameOpener open, SessionDevices devices,
                 const Settings& settings)
    : game_{std::move(empty_console), {}},
      open_(std::move(open)),
      dev_(devices),
      settings_(settings),
      bindings_(settings_),
      seats_(settings_),
      sound_on_(settings_.sound_on),
      sprite_limit_(settings_.sprite_limit),
      frame_duration_(frame_duration_for(game_.console->frames_per_second())),
      rewind_(rewind_snapshots_for(settings_.rewind_seconds), kRewindByteBudget) {
  messages_.set_standing(kStartHint);
}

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
  apply_turbo();
  if (recording_.active()) {
    std::array<std::uint8_t, kMaxPlayers> held{};
    for (int p = 0; p < kMaxPlayers; ++p) held[p] = game_.console->player_buttons(p);
    recording_.frame(held);
  }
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
  if (settings_.rewind_seconds == 0 || frames_since_snapshot_ < kFramesPerSnapshot) return;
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
  std::vector<float> samples = game_.console->take_samples();
  if (settings_.volume != 100) {
    const float scale = static_cast<float>(settings_.volume) / 100.0f;
    for (float& sample : samples) sample *= scale;
  }
  record_if_due();
  return dev_.audio.queue(samples);
}

void Session::step_back() {
  // A run that goes back in time cannot be replayed from its start: the recording ends here.
  if (recording_.active()) stop_recording();
  Emulator& console = *game_.console;
  // The buttons the player holds now stay held: only the game goes back in time.
  std::array<std::uint8_t, kMaxPlayers> held{};
  for (int p = 0; p < kMaxPlayers; ++p) held[p] = console.player_buttons(p);
  if (!rewind_.step_back(console)) return;  // nothing older is kept: the picture stays
  for (int p = 0; p < kMaxPlayers; ++p) console.set_player_buttons(p, held[p]);
  console.set_sprite_limit(sprite_limit_);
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
    report(file_name_of(path) + ": " + opened.error());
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
  if (recording_.active()) stop_recording();
  if (auto failure = dev_.files.save_battery(game_)) report(*failure);
  game_.game_path = std::move(path);
  game_.console = std::move(console);
  paused_ = false;
  game_loaded_ = true;
  jammed_ = false;
  frame_duration_ = frame_duration_for(game_.console->frames_per_second());
  messages_.set_standing({});
  if (colors_) game_.console->set_colors(*colors_);
  for (auto& picture : slot_pictures_) picture.clear();
  {
    // A game opened from the command line may be named relative to where it was started.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(game_.game_path, error);
    add_recent(recent_, error ? game_.game_path : full.lexically_normal().string());
  }
  if (dev_.settings_file != nullptr) {
    if (auto failure = dev_.settings_file->remember("menu", "recent", toml_string_array(recent_)))
      report(*failure);
  }
  if (auto failure = dev_.files.load_battery(game_)) report(*failure);
  report_file_notice();
  set_up_players_console();
  battery_watch_.start(*game_.console, dev_.clock.now());
  battery_failure_.clear();
  // Snapshots of the old game would give the new cartridge another game's machine.
  rewind_.clear();
  frames_since_snapshot_ = 0;
  ++picture_revision_;
  dev_.window.set_title(window_title_for(game_.game_path));
  if (menu_open_) {
    // A game opened while the menu is open (from it, or dropped) starts once it closes.
    paused_ = true;
    menu_paused_ = true;
  }
  sync_audio();
}

// The player's side of a new console: the sprite limit chosen, what is on the ports, the
// game's cheats.
void Session::set_up_players_console() {
  Emulator& console = *game_.console;
  console.set_sprite_limit(sprite_limit_);
  console.set_accuracy(settings_.accuracy);
  console.set_run_ahead(static_cast<unsigned>(settings_.run_ahead));
  ports_ = port_setup_for(settings_, console.expansion_device());
  console.set_port_setup(ports_);
  apply_zapper();
  turbo_pressed_ = {};
  cheats_ = dev_.files.load_cheats(game_);
  for (const std::string& problem : cheats_.problems) report(problem);
  if (!cheats_.cheats.empty()) {
    show(std::to_string(cheats_.cheats.size()) +
         (cheats_.cheats.size() == 1 ? " cheat on" : " cheats on"));
  }
  console.set_cheats(cheats_.cheats);
}

std::optional<std::string> Session::set_cheat_entries(std::vector<CheatEntry> entries) {
  if (!game_loaded_) return std::string("No game is running");
  if (auto bad = replace_cheat_entries(cheats_, std::move(entries))) return bad;
  game_.console->set_cheats(cheats_.cheats);
  if (auto failure = dev_.files.save_cheats(game_, cheats_)) {
    report(*failure);
    return failure;
  }
  return std::nullopt;
}

void Session::flush_battery() {
  if (!battery_watch_.write_due(*game_.console, dev_.clock.now())) return;
  std::optional<std::string> failure = dev_.files.save_battery(game_);
  report_file_notice();
  if (!failure) {
    battery_watch_.written(*game_.console);
    battery_failure_.clear();
    return;
  }
  if (*failure != battery_failure_) report(*failure);
  battery_failure_ = *failure;
}

void Session::quit() {
  if (auto failure = dev_.files.save_battery(game_)) dev_.err << *failure << '\n';
  if (auto notice = dev_.files.take_notice()) dev_.err << *notice << '\n';
  if (dev_.settings_file == nullptr) return;
  std::optional<std::string> failure;
  if (sound_on_ != settings_.sound_on) {
    failure = dev_.settings_file->remember("sound", "on", sound_on_ ? "true" : "false");
  }
  if (!failure && sprite_limit_ != settings_.sprite_limit) {
    failure = dev_.settings_file->remember("video", "sprite_limit",
                                           sprite_limit_ == 8 ? "8" : "\"unlimited\"");
  }
  if (failure) dev_.err << *failure << '\n';
}

void Session::show(std::string text) {
  messages_.post(std::move(text), dev_.clock.now());
}

void Session::report(const std::string& text) {
  dev_.err << text << '\n';
  show(text);
}

FatalError Session::handle_input(const InputEvent& event) {
  if (bind_ && !event.repeat &&
      (event.kind == InputEvent::Kind::KeyDown ||
       event.kind == InputEvent::Kind::ControllerButtonDown)) {
    const PendingBinding b = *bind_;
    const bool key = event.kind == InputEvent::Kind::KeyDown;
    if (key && event.code == keycode::kEscape) {
      bind_.reset();
      show("Binding cancelled");
      return std::nullopt;
    }
    if (key == b.gamepad) return std::nullopt;  // a key for a gamepad binding, or the reverse
    bind_.reset();
    PlayerSettings& p = settings_.players[b.player];
    const std::size_t a = static_cast<std::size_t>(b.action);
    if (b.gamepad) {
      p.buttons[a] = {event.code};
    } else {
      p.keys[a] = {event.code};
    }
    bindings_ = Bindings(settings_);
    remember_binding(b.player, b.action, b.gamepad);
    return std::nullopt;
  }
  // Before the first game only full screen and controller hot-plug work.
  if (game_loaded_) apply_game_input(event);
  if (event.kind == InputEvent::Kind::ControllerAdded) announce_controller(event.code);
  if (event.kind == InputEvent::Kind::ControllerRemoved) forget_controller(event.device);
  return handle_window_keys(event);
}

void Session::apply_game_input(const InputEvent& event) {
  using K = InputEvent::Kind;
  switch (event.kind) {
    case K::KeyDown:
    case K::KeyUp:
      if (event.kind == K::KeyDown && change_track(event.code)) break;
      for (const KeyAction& action : bindings_.for_key(event.code)) {
        apply_action(action, event.kind == K::KeyDown, event.repeat);
      }
      break;
    case K::ControllerButtonDown:
    case K::ControllerButtonUp:
      for (const KeyAction& action :
           bindings_.for_button(seats_.player_of(event.device), event.code)) {
        apply_action(action, event.kind == K::ControllerButtonDown, false);
      }
      break;
    case K::ControllerAxis: {
      const int player = seats_.player_of(event.device);
      Emulator& console = *game_.console;
      console.set_player_buttons(
          player, apply_stick_axis(console.player_buttons(player), event.code, event.axis_value));
      break;
    }
    case K::MouseMotion:
      zapper_x_ = event.x;
      zapper_y_ = event.y;
      apply_zapper();
      break;
    case K::MouseButtonDown:
    case K::MouseButtonUp:
      if (event.code == 1) zapper_trigger_ = event.kind == K::MouseButtonDown;
      apply_zapper();
      break;
    case K::ControllerAdded:
    case K::ControllerRemoved: break;
  }
}

// The mouse aims the Zapper; only a game with one on its port sees it.
void Session::apply_zapper() {
  if (!ports_.zapper) return;
  const bool on_picture =
      zapper_x_ >= 0 && zapper_x_ < kFrameWidth && zapper_y_ >= 0 && zapper_y_ < kFrameHeight;
  game_.console->set_zapper(on_picture ? zapper_x_ : -1, on_picture ? zapper_y_ : -1,
                            zapper_trigger_);
}

// Turbo presses its buttons for half of each period (the longer half when the period is odd)
// and releases them for the other half; a button the player also holds down stays pressed.
void Session::apply_turbo() {
  // A whole number of frames per press, so that every press lasts as long as the last.
  const auto period = std::max<std::uint64_t>(
      2,
      static_cast<std::uint64_t>(game_.console->frames_per_second() / settings_.turbo_rate + 0.5f));
  const bool down = turbo_frames_++ % period < (period + 1) / 2;
  Emulator& console = *game_.console;
  for (int p = 0; p < kMaxPlayers; ++p) {
    if (turbo_held_[p] == 0 && turbo_pressed_[p] == 0) continue;
    std::uint8_t buttons =
        console.player_buttons(p) & static_cast<std::uint8_t>(~turbo_pressed_[p]);
    turbo_pressed_[p] = down ? static_cast<std::uint8_t>(turbo_held_[p] & ~buttons) : 0;
    console.set_player_buttons(p, buttons | turbo_pressed_[p]);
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
    case KeyAction::Kind::Button: set_button_bits(action.player, action.mask, pressed); return;
    case KeyAction::Kind::Turbo:
      turbo_held_[action.player] = pressed ? turbo_held_[action.player] | action.mask
                                           : turbo_held_[action.player] & ~action.mask;
      return;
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
  if (pressed && !repeat) apply_hot_key(action);
}

void Session::apply_hot_key(const KeyAction& action) {
  Emulator& console = *game_.console;
  switch (action.kind) {
    case KeyAction::Kind::TogglePause:
      paused_ = !paused_;
      show(paused_ ? "Paused" : "Resumed");
      sync_audio();
      break;
    case KeyAction::Kind::Reset:
      console.reset();
      settle_new_machine();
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
      sprite_limit_ = console.sprite_limit() == 8 ? 255 : 8;
      console.set_sprite_limit(sprite_limit_);
      show(sprite_limit_ == 8 ? "Sprites per line: 8" : "Sprites per line: unlimited");
      break;
    case KeyAction::Kind::Screenshot: save_screenshot(); break;
    case KeyAction::Kind::ChooseSlot: choose_slot(action.slot); break;
    case KeyAction::Kind::Button:
    case KeyAction::Kind::Turbo:
    case KeyAction::Kind::FastForward:
    case KeyAction::Kind::Rewind:
    case KeyAction::Kind::FullScreen:
    case KeyAction::Kind::LeaveFullScreen: break;
  }
}

void Session::set_button_bits(int player, std::uint8_t mask, bool pressed) {
  const std::uint8_t buttons = game_.console->player_buttons(player);
  game_.console->set_player_buttons(
      player, pressed ? buttons | mask : buttons & static_cast<std::uint8_t>(~mask));
}

// Sound plays while the player wants it and the game runs at its own speed; pause, resume,
// drops, fast-forward and rewind change only whether it plays, never the player's setting.
void Session::sync_audio() {
  const bool play = sound_on_ && console_runs() && speed() == Speed::Normal;
  if (dev_.audio.playing() != play) dev_.audio.set_paused(!play);
}

namespace {

// Slot 1 is the one save state of old and keeps its old words.
std::string in_slot(int slot) {
  return slot == 1 ? "" : " (slot " + std::to_string(slot) + ")";
}

}  // namespace

void Session::save_state() {
  std::optional<std::string> failure = dev_.files.save_state(game_, slot_);
  report_file_notice();
  if (failure) {
    report(*failure);
  } else {
    const std::span<const std::uint8_t> frame = game_.console->frame_rgba();
    slot_pictures_[slot_ - 1].assign(frame.begin(), frame.end());
    show("State saved" + in_slot(slot_));
  }
}

void Session::load_state() {
  if (auto failure = dev_.files.load_state(game_, slot_)) {
    report(*failure);
    return;
  }
  // The loaded console is a different machine; its own jam state decides from here on, and
  // its own television system (a state saved under another region setting brings that one).
  jammed_ = false;
  frame_duration_ = frame_duration_for(game_.console->frames_per_second());
  settle_new_machine();
  show("State loaded" + in_slot(slot_));
  sync_audio();
}

void Session::choose_slot(int slot) {
  slot_ = slot;
  std::optional<std::string> saved = dev_.files.slot_saved_at(game_, slot);
  show("Slot " + std::to_string(slot) + ": " + (saved ? "saved " + *saved : "empty"));
}

void Session::settle_new_machine() {
  Emulator& console = *game_.console;
  console.set_sprite_limit(sprite_limit_);
  turbo_pressed_ = {};
  if (!paused_ || jammed_) return;
  // A loaded state and a reset machine have no picture of their own yet: one frame makes it,
  // so the paused window shows where the game now stands.
  if (!run_one_frame()) return;
  console.take_samples();
}

void Session::report_file_notice() {
  if (std::optional<std::string> notice = dev_.files.take_notice()) report(*notice);
}

void Session::save_screenshot() {
  auto written = dev_.files.save_screenshot(game_);
  report_file_notice();
  if (!written) {
    report(written.error());
    return;
  }
  show("Screenshot saved: " + file_name_of(written.value()));
}

FatalError Session::handle_window_keys(const InputEvent& event) {
  if (event.kind != InputEvent::Kind::KeyDown || event.repeat) return std::nullopt;
  for (const KeyAction& action : bindings_.for_key(event.code)) {
    if (action.kind == KeyAction::Kind::FullScreen) {
      return dev_.window.set_fullscreen(!dev_.window.fullscreen());
    }
    if (action.kind == KeyAction::Kind::LeaveFullScreen) {
      // In full screen the first press goes back to a window, the next opens the menu.
      if (dev_.window.fullscreen()) return dev_.window.set_fullscreen(false);
      if (menu_available_) open_menu();
    }
  }
  return std::nullopt;
}

void Session::announce_controller(int device_index) {
  if (std::optional<GamepadInfo> pad = dev_.controllers.open(device_index)) {
    const int player = seats_.connect(*pad);
    dev_.out << "Found controller: " << pad->name << "\n\n";
    show("Found controller: " + pad->name + " (player " + std::to_string(player + 1) + ")");
  } else {
    const std::string text = "A controller was connected, but I couldn't initialize it";
    dev_.err << text << "\n\n";
    show(text);
  }
}

void Session::forget_controller(int instance_id) {
  // What the pad held is let go, so an unplugged pad leaves no button stuck.
  if (game_loaded_) game_.console->set_player_buttons(seats_.player_of(instance_id), 0);
  seats_.disconnect(instance_id);
  dev_.controllers.close(instance_id);
}

void Session::open_menu() {
  if (menu_open_ || !menu_available_) return;
  menu_open_ = true;
  bind_.reset();
  if (game_loaded_ && !paused_) {
    paused_ = true;
    menu_paused_ = true;
    // Buttons held when the menu opened would stay pressed while it is open.
    for (int p = 0; p < kMaxPlayers; ++p) game_.console->set_player_buttons(p, 0);
    fast_forward_held_ = rewind_held_ = false;
    sync_audio();
  }
}

void Session::close_menu() {
  if (!menu_open_) return;
  menu_open_ = false;
  bind_.reset();
  if (menu_paused_) {
    menu_paused_ = false;
    paused_ = false;
    sync_audio();
  }
}

void Session::set_player_paused(bool paused) {
  if (!game_loaded_) return;
  if (menu_open_) {
    // The game stays still while the menu is open; the choice is what happens once it closes.
    menu_paused_ = !paused;
    paused_ = true;
    return;
  }
  if (paused_ != paused) apply_hot_key({KeyAction::Kind::TogglePause});
}

void Session::menu_action(const KeyAction& action) {
  if (!game_loaded_) return;
  apply_hot_key(action);
}

std::optional<std::string> Session::open_game(const std::string& path) {
  dev_.audio.set_paused(true);
  dev_.audio.clear();
  EmulatorResult opened = open_(path);
  if (!opened) {
    const std::string reason = file_name_of(path) + ": " + opened.error();
    report(reason);
    sync_audio();
    return reason;
  }
  install(path, std::move(opened).value());
  return std::nullopt;
}

void Session::power_cycle() {
  if (!game_loaded_) return;
  const bool was_paused = paused_;
  const bool by_menu = menu_paused_;
  const std::string path = game_.game_path;
  EmulatorResult opened = open_(path);
  if (!opened) {
    report(file_name_of(path) + ": " + opened.error());
    return;
  }
  install(path, std::move(opened).value());
  paused_ = was_paused;
  menu_paused_ = by_menu;
  settle_new_machine();
  sync_audio();
  show("Power cycled");
}

const std::vector<std::uint8_t>* Session::slot_picture(int slot) const {
  if (slot < 1 || slot > kSlots || slot_pictures_[slot - 1].empty()) return nullptr;
  return &slot_pictures_[slot - 1];
}

std::optional<std::string> Session::slot_saved_at(int slot) {
  if (!game_loaded_) return std::nullopt;
  return dev_.files.slot_saved_at(game_, slot);
}

void Session::change_settings(const Settings& settings) {
  const bool sound_changed = settings.sound_on != settings_.sound_on;
  const bool limit_changed = settings.sprite_limit != settings_.sprite_limit;
  const bool rewind_changed = settings.rewind_seconds != settings_.rewind_seconds;
  const bool accuracy_changed = settings.accuracy != settings_.accuracy;
  settings_ = settings;
  bindings_ = Bindings(settings_);
  if (sound_changed) sound_on_ = settings_.sound_on;
  if (limit_changed) {
    sprite_limit_ = settings_.sprite_limit;
    game_.console->set_sprite_limit(sprite_limit_);
  }
  // The running game goes on under the other rules from its next cycle.
  if (accuracy_changed) game_.console->set_accuracy(settings_.accuracy);
  if (rewind_changed) {
    rewind_ = RewindRing(rewind_snapshots_for(settings_.rewind_seconds), kRewindByteBudget);
    frames_since_snapshot_ = 0;
  }
  game_.console->set_run_ahead(static_cast<unsigned>(settings_.run_ahead));
  sync_audio();
}

void Session::bind_next(int player, PadAction action, bool gamepad) {
  bind_ = PendingBinding{player, action, gamepad};
}

void Session::clear_binding(int player, PadAction action, bool gamepad) {
  PlayerSettings& p = settings_.players[player];
  const std::size_t a = static_cast<std::size_t>(action);
  if (gamepad) {
    p.buttons[a].clear();
  } else {
    p.keys[a].clear();
  }
  bindings_ = Bindings(settings_);
  remember_binding(player, action, gamepad);
}

void Session::remember_binding(int player, PadAction action, bool gamepad) {
  if (dev_.settings_file == nullptr) return;
  const PlayerSettings& p = settings_.players[player];
  const std::size_t a = static_cast<std::size_t>(action);
  std::vector<std::string> names;
  if (gamepad) {
    for (const int button : p.buttons[a]) names.push_back(gamepad_button_name(button));
  } else {
    for (const std::int32_t key : p.keys[a]) names.push_back(name_for_keycode(key));
  }
  const std::string table =
      "player" + std::to_string(player + 1) + (gamepad ? ".gamepad" : ".keys");
  if (auto failure =
          dev_.settings_file->remember(table, pad_action_name(action), toml_string_array(names)))
    report(*failure);
}

void Session::set_colors(std::optional<Frame::ColorTable> colors) {
  colors_ = std::move(colors);
  game_.console->set_colors(colors_ ? *colors_ : Frame::master_colors());
  // A paused game shows its picture in the new colours at once.
  if (game_loaded_ && paused_ && !jammed_) settle_new_machine();
  ++picture_revision_;
}

void Session::start_recording(const std::tm& local_time) {
  if (!game_loaded_ || recording_.active()) return;
  const std::string base = InputRecording::base_path(game_.game_path, local_time);
  if (auto failure = game_.console->save_state(base + ".vrnst")) {
    report("Couldn't record the input: " + *failure);
    return;
  }
  if (auto failure = recording_.start(base + ".input")) {
    report(*failure);
    return;
  }
  show("Recording input: " + file_name_of(base) + ".input");
}

void Session::stop_recording() {
  if (!recording_.active()) return;
  const std::string path = recording_.path();
  if (auto failure = recording_.stop()) {
    report(*failure);
  } else {
    show("Input recorded: " + file_name_of(path));
  }
}
