#pragma once
#include <array>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clock.h"
#include "devices.h"
#include "emulator.h"
#include "game_files.h"
#include "session.h"

// Calls that must happen in a given order are written to one shared log.
using CallLog = std::vector<std::string>;

// Setters store their argument in a plain field and getters read it back. Only run_frame,
// take_samples, snapshot and restore do more: they work together on frames_run, pending and limit.
struct FakeEmulator : Emulator {
  std::string name;
  float fps = 60.0988f;
  std::optional<int> jam_on_frame;  // run_frame fails from this call on (1-based)
  // Each successful run_frame appends this many samples, so three frames without a take_samples
  // call leave 2205 in pending.
  std::size_t samples_per_frame = 735;
  int frames_run = 0;
  int take_calls = 0;
  int resets = 0;
  std::vector<float> pending;
  std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(kFrameBytes, 0);
  std::uint8_t buttons = 0;
  std::uint8_t limit = 255;
  Accuracy rules = Accuracy::Default;
  std::array<std::uint8_t, 3> more_buttons{};  // players 2 to 4
  PortSetup ports;
  std::uint8_t expansion = 0;
  int zapper_x = -1, zapper_y = -1;
  bool zapper_trigger = false;
  std::vector<Cheat> cheats;
  unsigned run_ahead = 0;
  // Every button byte of player 1 the last run_frame ran with, for turbo.
  std::vector<std::uint8_t> buttons_per_frame;

  explicit FakeEmulator(std::string n = "game") : name(std::move(n)) {}

  // The count and the button byte are recorded before the jam check, so a jammed call still shows
  // up in frames_run and buttons_per_frame but adds no samples.
  std::optional<std::string> run_frame() override {
    ++frames_run;
    buttons_per_frame.push_back(buttons);
    // With jam_on_frame at 3, calls 1 and 2 succeed and the third and later ones fail. The test
    // uses frames_run, so restoring an earlier snapshot moves the emulator back before the jam.
    if (jam_on_frame && frames_run >= *jam_on_frame) {
      return "System jammed! (reached JAM instruction)";
    }
    pending.insert(pending.end(), samples_per_frame, 0.25f);
    return std::nullopt;
  }
  void reset() override { ++resets; }
  void set_run_ahead(unsigned frames) override { run_ahead = frames; }
  float frames_per_second() const override { return fps; }
  // The exchange leaves pending empty, so a sample is handed out once. take_calls also counts the
  // calls that return nothing.
  std::vector<float> take_samples() override {
    ++take_calls;
    return std::exchange(pending, {});
  }
  // The result is a view of the frame field, so it must not be used after that vector is resized.
  // run_frame does not draw; the bytes stay zero until a test writes them.
  std::span<const std::uint8_t> frame_rgba() const override { return frame; }
  std::uint8_t buttons1() const override { return buttons; }
  void set_buttons1(std::uint8_t b) override { buttons = b; }
  std::uint8_t sprite_limit() const override { return limit; }
  void set_sprite_limit(std::uint8_t l) override { limit = l; }
  Accuracy accuracy() const override { return rules; }
  void set_accuracy(Accuracy a) override { rules = a; }
  std::optional<std::vector<std::uint8_t>> battery_ram() const override { return battery; }
  void set_battery_ram(std::vector<std::uint8_t> bytes) override { battery = std::move(bytes); }
  std::optional<std::string> save_state(const std::string&) override {
    return "not used by the tests";
  }
  std::optional<std::string> load_state(const std::string&) override {
    return "not used by the tests";
  }
  // The fake's machine state is its frame count: a snapshot holds it, a restore brings it back.
  std::optional<std::string> snapshot(std::vector<std::uint8_t>& out) override {
    // assign discards what the caller's buffer held, so a reused buffer ends up with exactly
    // snapshot_bytes bytes.
    out.assign(snapshot_bytes, 0);
    // The count goes in lowest byte first: 300 frames become 44, 1, 0, 0, since 44 + 1 * 256 =
    // 300. The second bound keeps a snapshot_bytes below 4 from writing past the end.
    for (std::size_t i = 0; i < 4 && i < out.size(); ++i)
      out[i] = std::uint8_t(frames_run >> (8 * i));
    if (out.size() > 4) out[4] = limit;
    return std::nullopt;
  }
  std::optional<std::string> restore(std::span<const std::uint8_t> bytes) override {
    // Too short a snapshot is refused before any field changes, and it does not count in restores.
    if (bytes.size() < 4) return "snapshot too short";
    frames_run = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
    // Like a save state, a snapshot brings the sprite limit it was taken with.
    if (bytes.size() > 4) limit = bytes[4];
    ++restores;
    return std::nullopt;
  }
  // Player 0 shares its field with buttons1, and players 1 to 3 map to more_buttons[0] to [2]. The
  // caller must keep player within 0 to 3.
  std::uint8_t player_buttons(int player) const override {
    return player == 0 ? buttons : more_buttons[player - 1];
  }
  void set_player_buttons(int player, std::uint8_t b) override {
    (player == 0 ? buttons : more_buttons[player - 1]) = b;
  }
  void set_port_setup(PortSetup setup) override { ports = setup; }
  void set_zapper(int x, int y, bool trigger) override {
    zapper_x = x;
    zapper_y = y;
    zapper_trigger = trigger;
  }
  std::uint8_t expansion_device() const override { return expansion; }
  void set_cheats(std::vector<Cheat> c) override { cheats = std::move(c); }
  void set_colors(const Frame::ColorTable& c) override { colors = c; }
  // Empty until set_colors is called, which tells a table that was never sent from one that was.
  std::optional<Frame::ColorTable> colors;

  // At least 4 bytes are needed for restore to accept the snapshot, and at least 5 for it to carry
  // the sprite limit.
  std::size_t snapshot_bytes = 16;
  int restores = 0;
  std::optional<std::vector<std::uint8_t>> battery;  // nothing: no battery on the cartridge
};

struct FakeAudio final : AudioOut {
  CallLog* log = nullptr;
  bool is_playing = false;  // SDL2 opens the device paused
  // Set by the test: queue() leaves it alone, so the session sees whatever fill level the test
  // chose until clear() zeroes it.
  std::uint32_t queued = 0;
  std::vector<float> received;
  std::optional<std::string> queue_failure;

  bool playing() const override { return is_playing; }
  // Each call is logged, even one that asks for the state the device is already in.
  void set_paused(bool paused) override {
    is_playing = !paused;
    if (log) log->push_back(paused ? "audio pause" : "audio unpause");
  }
  std::uint32_t queued_bytes() const override { return queued; }
  std::optional<std::string> queue(std::span<const float> samples) override {
    // While a failure is set, the samples are dropped and received keeps only what was accepted
    // earlier.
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
  std::string title = "VARN Emulator";
  std::optional<std::string> failure;
  bool fullscreen() const override { return is_fullscreen; }
  std::optional<std::string> set_fullscreen(bool on) override {
    // A failed switch leaves is_fullscreen as it was, like a window that refused to change.
    if (failure) return failure;
    is_fullscreen = on;
    return std::nullopt;
  }
  void set_title(const std::string& t) override { title = t; }
};

// Time stands still unless a test calls advance or assigns `at`, so waits and timeouts take no
// real time.
struct FakeClock final : Clock {
  TimePoint at{std::chrono::seconds{1000}};
  TimePoint now() const override { return at; }
  void advance(std::chrono::nanoseconds by) { at += by; }
};

// Device index n opens as instance id 100 + n, with the GUID from `guids` when one is given.
struct FakeControllers final : Controllers {
  std::optional<std::string> name = "Pad";  // nothing: opening fails
  std::vector<int> opened;
  std::vector<int> closed;
  std::vector<std::string> guids;
  std::optional<GamepadInfo> open(int device_index) override {
    if (!name) return std::nullopt;
    opened.push_back(device_index);
    // Indexes past the end of guids all share the text "guid". With one entry in guids, device 1
    // opens as instance 101 with that shared text.
    const std::string guid =
        device_index < static_cast<int>(guids.size()) ? guids[device_index] : "guid";
    return GamepadInfo{100 + device_index, *name, guid};
  }
  void close(int instance_id) override { closed.push_back(instance_id); }
};

struct FakeGameFiles final : GameFiles {
  CallLog* log = nullptr;
  bool state_loads = false;
  std::optional<std::string> battery_failure;  // every battery write fails with this
  std::optional<std::string> save_battery(const LoadedGame& game) override {
    record("save battery", game);
    return battery_failure;
  }
  std::optional<std::string> load_battery(LoadedGame& game) override {
    record("load battery", game);
    return std::nullopt;
  }
  std::optional<std::string> save_state(LoadedGame& game, int slot) override {
    record("save state " + std::to_string(slot), game);
    return std::nullopt;
  }
  // The attempt is logged before the outcome is decided, so a failed load appears in the log too.
  // Loading fails unless the test sets state_loads.
  std::optional<std::string> load_state(LoadedGame& game, int slot) override {
    record("load state " + std::to_string(slot), game);
    if (state_loads) {
      // A loaded state brings its own sprite limit, as the real one does.
      game.console->set_sprite_limit(loaded_sprite_limit);
      // The cast is unchecked: a test that sets loaded_fps must run the session on a FakeEmulator.
      if (loaded_fps) static_cast<FakeEmulator&>(*game.console).fps = *loaded_fps;
      return std::nullopt;
    }
    return "No save state in slot " + std::to_string(slot) + " yet";
  }
  std::uint8_t loaded_sprite_limit = 255;
  std::optional<float> loaded_fps;  // a state saved under another region setting
  std::optional<std::string> slot_saved_at(const LoadedGame&, int slot) override {
    if (slot == 2) return std::string("2024-03-05 14:07");
    return std::nullopt;
  }
  CheatList load_cheats(const LoadedGame& game) override {
    record("load cheats", game);
    return cheats;
  }
  CheatList cheats;
  // The list is kept even when cheats_failure makes the call report an error, so a test can see
  // what the session tried to save.
  std::optional<std::string> save_cheats(const LoadedGame& game, const CheatList& list) override {
    record("save cheats", game);
    saved_cheats = list;
    return cheats_failure;
  }
  std::optional<CheatList> saved_cheats;
  std::optional<std::string> cheats_failure;
  // Taking the notice empties it, so a second call returns nothing until a test sets another.
  std::optional<std::string> take_notice() override { return std::exchange(notice, {}); }
  std::optional<std::string> notice;
  Result<std::string> save_screenshot(const LoadedGame& game) override {
    record("screenshot", game);
    return std::string("dir/game-20240305-140709.png");
  }

 private:
  // Entries read like "save state 3 [dir/a.nes]", the action first and then the game's path in
  // brackets.
  void record(const std::string& what, const LoadedGame& game) {
    if (log) log->push_back(what + " [" + game.game_path + "]");
  }
};

// The devices a session runs with, all fakes, and the session's view of them.
struct FakeDevices {
  FakeAudio audio;
  FakeWindow window;
  FakeControllers controllers;
  FakeGameFiles files;
  FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;

  // The streams cannot be copied, so the bundle refers to the members here. This object must
  // therefore outlive the session built from it.
  SessionDevices devices(SettingsFile* settings_file = nullptr) {
    return SessionDevices{audio, window, controllers, files, clock, out, err, settings_file};
  }
};
