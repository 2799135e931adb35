#pragma once
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "devices.h"
#include "emulator.h"
#include "game_files.h"

// Calls that must happen in a given order are written to one shared log.
using CallLog = std::vector<std::string>;

struct FakeEmulator : Emulator {
  std::string name;
  float fps = 60.0988f;
  std::optional<int> jam_on_frame;  // run_frame fails from this call on (1-based)
  std::size_t samples_per_frame = 735;
  int frames_run = 0;
  int take_calls = 0;
  int resets = 0;
  std::vector<float> pending;
  std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(kFrameBytes, 0);
  std::uint8_t buttons = 0;
  std::uint8_t limit = 255;

  explicit FakeEmulator(std::string n = "game") : name(std::move(n)) {}

  std::optional<std::string> run_frame() override {
    ++frames_run;
    if (jam_on_frame && frames_run >= *jam_on_frame) {
      return "System jammed! (reached JAM instruction)";
    }
    pending.insert(pending.end(), samples_per_frame, 0.25f);
    return std::nullopt;
  }
  void reset() override { ++resets; }
  float frames_per_second() const override { return fps; }
  std::vector<float> take_samples() override {
    ++take_calls;
    return std::exchange(pending, {});
  }
  std::span<const std::uint8_t> frame_rgba() const override { return frame; }
  std::uint8_t buttons1() const override { return buttons; }
  void set_buttons1(std::uint8_t b) override { buttons = b; }
  std::uint8_t sprite_limit() const override { return limit; }
  void set_sprite_limit(std::uint8_t l) override { limit = l; }
  std::optional<std::vector<std::uint8_t>> battery_ram() const override { return std::nullopt; }
  void set_battery_ram(std::vector<std::uint8_t>) override {}
  std::optional<std::string> save_state(const std::string&) override {
    return "not used by the tests";
  }
  std::optional<std::string> load_state(const std::string&) override {
    return "not used by the tests";
  }
};

struct FakeAudio final : AudioOut {
  CallLog* log = nullptr;
  bool is_playing = false;  // SDL2 opens the device paused
  std::uint32_t queued = 0;
  std::vector<float> received;
  std::optional<std::string> queue_failure;

  bool playing() const override { return is_playing; }
  void set_paused(bool paused) override {
    is_playing = !paused;
    if (log) log->push_back(paused ? "audio pause" : "audio unpause");
  }
  std::uint32_t queued_bytes() const override { return queued; }
  std::optional<std::string> queue(std::span<const float> samples) override {
    if (queue_failure) return queue_failure;
    received.insert(received.end(), samples.begin(), samples.end());
    return std::nullopt;
  }
  void clear() override {
    queued = 0;
    if (log) log->push_back("audio clear");
  }
};

struct FakeWindow final : Window {
  bool is_fullscreen = false;
  std::optional<std::string> failure;
  bool fullscreen() const override { return is_fullscreen; }
  std::optional<std::string> set_fullscreen(bool on) override {
    if (failure) return failure;
    is_fullscreen = on;
    return std::nullopt;
  }
};

struct FakeControllers final : Controllers {
  std::optional<std::string> name = "Pad";  // nothing: opening fails
  std::vector<int> opened;
  std::optional<std::string> open(int device_index) override {
    if (name) opened.push_back(device_index);
    return name;
  }
};

struct FakeGameFiles final : GameFiles {
  CallLog* log = nullptr;
  bool state_loads = false;
  void save_battery(const LoadedGame& game) override { record("save battery", game); }
  void load_battery(LoadedGame& game) override { record("load battery", game); }
  void save_state(LoadedGame& game) override { record("save state", game); }
  bool load_state(LoadedGame& game) override {
    record("load state", game);
    return state_loads;
  }

 private:
  void record(const std::string& what, const LoadedGame& game) {
    if (log) log->push_back(what + " [" + game.game_path + "]");
  }
};
