#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "devices.h"
#include "game_files.h"
#include "input_event.h"
#include "key_action.h"
#include "loaded_game.h"
#include "open_emulator.h"

// Everything the session acts on besides the console itself.
struct SessionDevices {
  AudioOut& audio;
  Window& window;
  Controllers& controllers;
  GameFiles& files;
  std::ostream& out;
  std::ostream& err;
};

// A fatal failure of a device call: the program ends with this text on standard error.
using FatalError = std::optional<std::string>;

// The desktop program's state between loop iterations and the decisions taken on it: running
// the console, swapping in dropped games, and turning input into buttons and hot keys.
class Session {
 public:
  Session(std::unique_ptr<Emulator> empty_console, GameOpener open, SessionDevices devices);

  // Runs this iteration's frame (and the catch-up frame) and hands its samples to the audio
  // device, or discards them while the device is paused.
  FatalError run_frames();
  FatalError handle_input(const InputEvent& event);
  void drop_file(const std::string& path);
  // Before the program ends: the current game's battery RAM goes to its file.
  void quit();

  const LoadedGame& game() const { return game_; }
  bool paused() const { return paused_; }
  bool game_loaded() const { return game_loaded_; }
  bool jammed() const { return jammed_; }
  std::chrono::nanoseconds frame_duration() const { return frame_duration_; }

 private:
  bool run_one_frame();
  void apply_game_input(const InputEvent& event);
  void apply_action(const KeyAction& action, bool pressed);
  void set_button_bits(std::uint8_t mask, bool pressed);
  void flip_audio();
  FatalError toggle_fullscreen();
  void announce_controller(int device_index);

  LoadedGame game_;
  GameOpener open_;
  SessionDevices dev_;
  bool paused_ = true;
  bool game_loaded_ = false;
  // Set once the console jammed: it is never run again, and the message is shown once.
  bool jammed_ = false;
  std::chrono::nanoseconds frame_duration_;
};
