#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/accuracy.h"
#include "user_folders.h"

// What the player can change in the settings file. With no file every value is the default
// below, and the program behaves as it always did.

inline constexpr int kMaxPlayers = 4;

// The buttons of a player's controller, and the two turbo buttons that press A or B for them.
enum class PadAction : std::uint8_t { A, B, Select, Start, Up, Down, Left, Right, TurboA, TurboB };
inline constexpr std::size_t kPadActions = 10;

enum class HotKey : std::uint8_t {
  Pause,
  Reset,
  Sound,
  SaveState,
  LoadState,
  SpriteLimit,
  FastForward,
  Rewind,
  Screenshot,
  FullScreen,
  LeaveFullScreen,
  Slot1,  // Slot1 + n chooses slot n + 1
};
inline constexpr int kSlots = 10;
inline constexpr std::size_t kHotKeys = static_cast<std::size_t>(HotKey::Slot1) + kSlots;

enum class Region : std::uint8_t { Auto, Ntsc, Pal, Dendy };
// A device on the controller ports: chosen from the game image's header, or always, or never.
enum class DeviceChoice : std::uint8_t { Auto, On, Off };

struct PlayerSettings {
  std::array<std::vector<std::int32_t>, kPadActions> keys;  // keycodes
  std::array<std::vector<int>, kPadActions> buttons;        // gamepad buttons
  // A gamepad (its name or its GUID) that always plays for this player; empty: none.
  std::string pinned_gamepad;
};

struct Settings {
  std::array<PlayerSettings, kMaxPlayers> players;
  std::array<std::vector<std::int32_t>, kHotKeys> hot_keys;
  std::array<std::vector<int>, kHotKeys> hot_buttons;  // on any gamepad
  bool sound_on = true;
  int volume = 100;  // percent
  std::uint8_t sprite_limit = 255;
  Region region = Region::Auto;
  int rewind_seconds = 30;     // 0: no rewinding
  int run_ahead = 0;           // frames shown ahead of the game's own, 0-2
  int fast_forward_limit = 0;  // 0: as fast as the machine goes; else that many times normal
  int turbo_rate = 15;         // presses a second
  // The simpler default rules, or open bus, dummy reads and NMI / DMA timing as the console has
  // them; applies to the running console at once.
  Accuracy accuracy = Accuracy::Default;
  DeviceChoice four_players = DeviceChoice::Auto;
  DeviceChoice zapper = DeviceChoice::Auto;
};

Settings default_settings();
// The name of a player's action in the settings file ("a", "turbo_b").
std::string_view pad_action_name(PadAction action);

struct SettingsLoad {
  Settings settings;
  // One line per problem: "FILE:LINE: what is wrong". The defaults stand for what was wrong.
  std::vector<std::string> problems;
};

// Reads a settings file's text; `file` names it in the problems.
SettingsLoad parse_settings(std::string_view text, const std::string& file);
// Reads the file; an absent file gives the defaults and no problem.
SettingsLoad load_settings(const std::string& path);

inline std::string settings_file_path() {
  return config_folder() + "/settings.toml";
}
