#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "battery_watch.h"
#include "bindings.h"
#include "clock.h"
#include "devices.h"
#include "game_files.h"
#include "gamepad_seats.h"
#include "input_event.h"
#include "input_recording.h"
#include "key_action.h"
#include "loaded_game.h"
#include "message_board.h"
#include "open_emulator.h"
#include "rewind_ring.h"
#include "settings.h"
#include "settings_file.h"

// Everything the session acts on besides the console itself.
struct SessionDevices {
  AudioOut& audio;
  Window& window;
  Controllers& controllers;
  GameFiles& files;
  const Clock& clock;
  std::ostream& out;
  std::ostream& err;
  // Where the player's hot-key choices are remembered; none: nowhere.
  SettingsFile* settings_file = nullptr;
};

// A fatal failure of a device call: the program ends with this text on standard error.
using FatalError = std::optional<std::string>;

// How the game moves while its console runs, set by the held Tab and Backspace keys.
enum class Speed : std::uint8_t { Normal, FastForward, Rewind };

// The last 30 seconds of play (by default), one snapshot every few frames (30 s at 60.1 frames
// per second in steps of 4 frames), in at most 64 MiB.
inline constexpr int kFramesPerSnapshot = 4;
inline constexpr std::size_t kRewindSnapshots = 451;
inline constexpr std::size_t kRewindByteBudget = std::size_t{64} << 20;
std::size_t rewind_snapshots_for(int seconds);

// What the ports hold for a game: the settings' choice, or (auto) what its NES 2.0 header's
// default expansion device names.
PortSetup port_setup_for(const Settings& settings, std::uint8_t expansion_device);

// "VARN Emulator - Game.nes": the program's name and the file name of the game's image.
std::string window_title_for(const std::string& game_path);

// The desktop program's state between loop iterations and the decisions taken on it: running
// the console, swapping in dropped games, turning input into buttons and hot keys, and saying
// what happened on standard error and in the window.
class Session {
 public:
  Session(std::unique_ptr<Emulator> empty_console, GameOpener open, SessionDevices devices,
          const Settings& settings = default_settings());

  // Runs this iteration's frame (and the catch-up frame) and hands its samples to the audio
  // device, or discards them while no sound plays; while rewinding, steps back instead.
  FatalError run_frames();
  FatalError handle_input(const InputEvent& event);
  void drop_file(const std::string& path);
  // Starts a game opened before the window existed, exactly as a successful drop would.
  void start_game(std::string path, std::unique_ptr<Emulator> console);
  // Writes the battery file when its RAM has changed and a look is due; call every iteration.
  void flush_battery();
  // Before the program ends: the current game's battery RAM goes to its file, and the sound
  // and sprite-limit choices that differ from the settings go to the settings file.
  void quit();

  // Shows a message in the window only (standard error has its own line already).
  void show(std::string text);
  // Writes the line to standard error and shows it in the window.
  void report(const std::string& text);

  const LoadedGame& game() const { return game_; }
  bool paused() const { return paused_; }
  bool game_loaded() const { return game_loaded_; }
  bool jammed() const { return jammed_; }
  // The player's own setting; whether sound actually plays also depends on pause and speed.
  bool sound_on() const { return sound_on_; }
  Speed speed() const;
  // False while nothing on screen can change by itself (no game, paused or jammed).
  bool active() const;
  std::chrono::nanoseconds frame_duration() const { return frame_duration_; }
  // Frames run per picture under fast-forward; 0: as many as the machine manages.
  int fast_forward_limit() const { return settings_.fast_forward_limit; }
  int slot() const { return slot_; }
  const PortSetup& ports() const { return ports_; }
  // Shown over the empty window until a game starts.
  static constexpr const char* kStartHint =
      "Drop a game image (.nes or .zip) here to play, or start varn GAME";
  MessageBoard& messages() { return messages_; }

  // The in-window menu. Opening it pauses a running game; closing it resumes the game unless
  // the player paused it (before or from the menu).
  void open_menu();
  void close_menu();
  // Set once the window can draw the menu; until then the menu key does nothing.
  void set_menu_available(bool available) { menu_available_ = available; }
  bool menu_open() const { return menu_open_; }
  // The player's own pause, apart from the menu's.
  bool player_paused() const { return paused_ && !menu_paused_; }
  void set_player_paused(bool paused);
  // A hot key's action chosen in the menu (reset, save, load, slot, screenshot, ...).
  void menu_action(const KeyAction& action);
  // Opens a game as a drop does; the reason when it was refused (reported as a drop's is).
  std::optional<std::string> open_game(const std::string& path);
  // Switches the console off and on: the image is opened again, its battery file read again.
  void power_cycle();
  // The picture of the moment the slot's state was saved while this game ran; nothing when
  // none was saved since the game started.
  const std::vector<std::uint8_t>* slot_picture(int slot) const;
  std::optional<std::string> slot_saved_at(int slot);
  // The games opened last, newest first; remembered in the settings file on every change.
  const std::vector<std::string>& recent() const { return recent_; }
  void set_recent(std::vector<std::string> recent) { recent_ = std::move(recent); }

  // The settings as they are now; changed ones apply at once.
  const Settings& settings() const { return settings_; }
  void change_settings(const Settings& settings);
  // The next key (or gamepad button) pressed becomes the binding of the player's action, and
  // is written to the settings file; Escape cancels.
  void bind_next(int player, PadAction action, bool gamepad);
  bool binding() const { return bind_.has_value(); }
  void clear_binding(int player, PadAction action, bool gamepad);

  // The running game's cheats file as the Cheats screen shows it.
  const CheatList& cheat_list() const { return cheats_; }
  // Replaces the running game's cheat entries: the ones that are on apply at once, and the list
  // is written to the game's cheats file. The line to report when an entry holds no code or the
  // file cannot be written (the entries then stay as they were, or apply unsaved).
  std::optional<std::string> set_cheat_entries(std::vector<CheatEntry> entries);

  // The colours every console is drawn with from now on; nothing: the built-in ones.
  void set_colors(std::optional<Frame::ColorTable> colors);

  // Input recording: a save state of this moment and the players' buttons from now on, both
  // beside the image (Game-YYYYMMDD-HHMMSS.vrnst and .input).
  void start_recording(const std::tm& local_time);
  void stop_recording();
  bool recording() const { return recording_.active(); }
  // Changes with every new picture, so an unchanged one is not drawn again.
  std::uint64_t picture_revision() const { return picture_revision_; }

 private:
  bool console_runs() const { return game_loaded_ && !paused_ && !jammed_; }
  bool run_one_frame();
  void record_if_due();
  void step_back();
  void install(std::string path, std::unique_ptr<Emulator> console);
  void set_up_players_console();
  void apply_game_input(const InputEvent& event);
  bool change_track(std::int32_t key);
  void apply_action(const KeyAction& action, bool pressed, bool repeat);
  void apply_hot_key(const KeyAction& action);
  void set_button_bits(int player, std::uint8_t mask, bool pressed);
  void apply_turbo();
  void apply_zapper();
  void sync_audio();
  void save_state();
  void load_state();
  void choose_slot(int slot);
  // After a load or a reset: the player's sprite limit again, and while paused a picture of
  // the new machine at once.
  void settle_new_machine();
  void save_screenshot();
  void report_file_notice();
  FatalError handle_window_keys(const InputEvent& event);
  void announce_controller(int device_index);
  void forget_controller(int instance_id);

  void remember_binding(int player, PadAction action, bool gamepad);

  struct PendingBinding {
    int player;
    PadAction action;
    bool gamepad;
  };

  LoadedGame game_;
  CheatList cheats_;  // the running game's cheats file
  GameOpener open_;
  SessionDevices dev_;
  Settings settings_;
  Bindings bindings_;
  GamepadSeats seats_;
  bool paused_ = true;
  bool game_loaded_ = false;
  // Set once the console jammed: it is never run again, and the message is shown once.
  bool jammed_ = false;
  bool sound_on_;
  std::uint8_t sprite_limit_;  // the player's choice, kept across loads and rewinds
  int slot_ = 1;
  PortSetup ports_;
  // Turbo buttons held per player, the bits turbo pressed at its last flip, and the frames
  // counted for its rate.
  std::array<std::uint8_t, kMaxPlayers> turbo_held_{};
  std::array<std::uint8_t, kMaxPlayers> turbo_pressed_{};
  std::uint64_t turbo_frames_ = 0;
  int zapper_x_ = -1;
  int zapper_y_ = -1;
  bool zapper_trigger_ = false;
  bool fast_forward_held_ = false;
  bool rewind_held_ = false;
  std::chrono::nanoseconds frame_duration_;
  MessageBoard messages_;
  RewindRing rewind_;
  int frames_since_snapshot_ = 0;
  BatteryWatch battery_watch_;
  // The last failed background battery write, so a lasting failure is reported once.
  std::string battery_failure_;
  std::uint64_t picture_revision_ = 0;
  bool menu_available_ = false;
  bool menu_open_ = false;
  bool menu_paused_ = false;  // the menu paused the game and resumes it when it closes
  std::array<std::vector<std::uint8_t>, kSlots> slot_pictures_;
  std::vector<std::string> recent_;
  std::optional<PendingBinding> bind_;
  std::optional<Frame::ColorTable> colors_;
  InputRecording recording_;
};
