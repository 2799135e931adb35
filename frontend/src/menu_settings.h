#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the in-window menu remembers in the settings file's [menu] table: the picture options,
// the palette, the games opened last and the folder the file browser was in.

enum class Scaling : std::uint8_t { Fit, WholeMultiples };
// The shape of the whole picture: square pixels (256:240), the console's 8:7 pixels, or 4:3.
enum class Aspect : std::uint8_t { Square, Console, Television };

struct PictureOptions {
  Scaling scaling = Scaling::Fit;
  Aspect aspect = Aspect::Square;
  bool crop_overscan = false;  // 8 lines off the top and the bottom
  bool smooth = false;         // smooth scaling instead of nearest pixel
  std::string palette;         // a palette file; empty: the built-in colours
  friend bool operator==(const PictureOptions&, const PictureOptions&) = default;
};

inline constexpr std::size_t kRecentGames = 10;

struct MenuSettings {
  PictureOptions picture;
  std::vector<std::string> recent;  // newest first, at most kRecentGames
  std::string folder;               // the file browser's last folder; empty: home
};

struct MenuSettingsLoad {
  MenuSettings settings;
  std::vector<std::string> problems;  // "FILE:LINE: what is wrong"
};

// Reads the [menu] table of a settings file's text (the rest belongs to the other settings).
MenuSettingsLoad parse_menu_settings(std::string_view text, const std::string& file);
MenuSettingsLoad load_menu_settings(const std::string& path);

// Puts `path` first in the recent list, once, and keeps the newest kRecentGames.
void add_recent(std::vector<std::string>& recent, const std::string& path);

// TOML forms of values for SettingsFile::remember.
std::string toml_string(std::string_view text);
std::string toml_string_array(const std::vector<std::string>& items);
std::string_view scaling_word(Scaling scaling);
std::string_view aspect_word(Aspect aspect);
