/*
 * Checks how arguments become a mode, a game and an error text, and that the help text mentions
 * the keys and the settings file. The parser gets the arguments without the program's own name: an
 * empty list means running with no game.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Mode = CommandLine::Mode;

TEST(CommandLine, game_help_version_and_mistakes) {
  struct Case {
    std::vector<std::string_view> args;
    Mode mode;
    std::optional<std::string> game;
    std::string error;
  };
  // Help, version and errors come back without a game, even when one was named before "--version".
  // After "--" a leading dash belongs to the file name, and a lone "-" is a name as well.
  const Case cases[] = {
      {{}, Mode::Run, std::nullopt, ""},
      {{"Game.nes"}, Mode::Run, "Game.nes", ""},
      {{"dir/My Game.zip"}, Mode::Run, "dir/My Game.zip", ""},
      {{"--help"}, Mode::Help, std::nullopt, ""},
      {{"-h"}, Mode::Help, std::nullopt, ""},
      {{"Game.nes", "--version"}, Mode::Version, std::nullopt, ""},
      {{"--", "-odd.nes"}, Mode::Run, "-odd.nes", ""},
      {{"-"}, Mode::Run, "-", ""},
      {{"--fullscreen"}, Mode::Error, std::nullopt, "unknown option '--fullscreen'"},
      {{"a.nes", "b.nes"},
       Mode::Error,
       std::nullopt,
       "only one game can be started, got a second: 'b.nes'"},
  };
  for (const Case& c : cases) {
    const CommandLine got = parse_command_line(c.args);
    const std::string what = c.args.empty() ? "(none)" : std::string(c.args.front());
    EXPECT_EQ(got.mode, c.mode) << what;
    EXPECT_EQ(got.game, c.game) << what;
    EXPECT_EQ(got.error, c.error) << what;
  }
}

TEST(CommandLine, help_lists_every_key_and_names_the_settings_file) {
  const std::string help = usage_text("/home/player/.config/varn/settings.toml");
  for (const char* key : {"Space", "Tab", "Backspace", "F12", "Escape", "Return", "9 / 0", "arrow",
                          "F1 ... F10", "/home/player/.config/varn/settings.toml"}) {
    EXPECT_NE(help.find(key), std::string::npos) << key;
  }
}

}  // namespace
