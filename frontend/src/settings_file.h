#pragma once
#include <optional>
#include <string>
#include <string_view>

// The settings file as the program updates it: the player's own choices made with the hot keys
// (sound on / off, the sprite limit) are written back into it when the program quits, so they
// hold next time. Only the lines of those settings change; comments and everything else stay.
class SettingsFile {
 public:
  // `usable`: the file was read without a problem (or there was none). A file with a mistake
  // is never written over: the player may be halfway through editing it.
  SettingsFile(std::string path, bool usable) : path_(std::move(path)), usable_(usable) {}

  // Sets `key = value` in `[table]` (value in TOML form: true, 8, "unlimited"); the line to
  // report when the file could not be written or the change would not read back.
  std::optional<std::string> remember(std::string_view table, std::string_view key,
                                      std::string_view value);

 private:
  std::string path_;
  bool usable_;
};

// The text with `key = value` in `[table]`: the key's line replaced (its comment kept), or a
// line added at the end of the table, or the table added at the end.
std::string with_setting(std::string_view text, std::string_view table, std::string_view key,
                         std::string_view value);
