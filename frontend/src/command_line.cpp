/*
 * Turns the program's arguments into one CommandLine value and holds the help text. Arguments are
 * read left to right, and a help or version request or a mistake returns at once, so later
 * arguments are not looked at. Otherwise the result keeps its Run mode, with or without a game.
 * The caller must leave out the program's own name, which would be taken for the game.
 */
#include "command_line.h"

namespace {

CommandLine with_mode(CommandLine::Mode mode, std::string error = {}) {
  return {mode, std::nullopt, std::move(error)};
}

CommandLine error(std::string text) {
  return with_mode(CommandLine::Mode::Error, std::move(text));
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine result;
  bool options_done = false;
  for (std::string_view arg : args) {
    // Only the first "--" is dropped; a second one is taken as a file name.
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      return with_mode(CommandLine::Mode::Help);
    } else if (!options_done && arg == "--version") {
      return with_mode(CommandLine::Mode::Version);
    } else if (!options_done && arg.size() > 1 && arg.front() == '-') {
      // A lone "-" is too short to count as an option and becomes the game's name.
      return error("unknown option '" + std::string(arg) + "'");
    } else if (result.game) {
      // The test is whether a game was set, not whether its name has text, so an empty argument
      // counts as a game too.
      return error("only one game can be started, got a second: '" + std::string(arg) + "'");
    } else {
      result.game = std::string(arg);
    }
  }
  return result;
}

std::string usage_text(const std::string& settings_path) {
  // The keys are fixed text, so a changed default must be changed here as well. The path is joined
  // in after the first literal's indentation, and the newline that opens the second literal ends
  // its line.
  return R"(Usage: varn [GAME]
       varn --help | --version

Starts the emulator. GAME is an iNES / NES 2.0 image, or a zip archive whose first entry is
one, and starts at once as if it had been dropped onto the window; without it the window
opens empty and paused until an image is dropped. A file that is not a usable game image
gives its reason and exit status 2, as does an unknown option.

Keys (controller port 1; the settings file can change them all):
  S A E W        A, B, Select, Start
  arrow keys     D-pad
  Space          pause / resume
  M              sound on / off
  R              reset
  9 / 0          save state / load state in the chosen slot
  F1 ... F10     choose save-state slot 1 to 10 (slot 1 is Game.vrnst beside the image,
                 slot N is Game.N.vrnst)
  1              sprite limit 8 / unlimited
  Tab            fast-forward while held
  Backspace      rewind while held (the last 30 seconds)
  F12            screenshot (Game-YYYYMMDD-HHMMSS.png beside the image)
  Return         full screen on / off
  Escape         leave full screen

Battery RAM is kept beside the image (Game.srm), written when another game starts, when the
program quits, and within five seconds of the game changing it. When the image's folder
cannot be written, battery files, states and screenshots go to $XDG_DATA_HOME/varn/
(~/.local/share/varn/) instead.

Settings (keys, gamepads, players 2 to 4, sound, sprite limit, region, accuracy, rewind,
fast-forward, turbo, Four Score and Zapper) are read from
  )" + settings_path +
         R"(
Cheats for Game.nes are read from cheats/Game.txt in that same folder. A Zapper game is aimed
with the mouse; its left button pulls the trigger.
)";
}
