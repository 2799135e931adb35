/*
 * Starts the program: it parses the command line, answers help, version and errors at once, and
 * otherwise loads the settings, opens the game if one was named and hands everything to
 * run_desktop. One settings file is read twice, for the main settings and for the menu's, and the
 * problems of both are joined into one list. Bad arguments and a named game that cannot be opened
 * both exit with 2.
 */
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "game_files.h"
#include "menu_settings.h"
#include "open_emulator.h"
#include "sdl_app.h"
#include "settings.h"

namespace {

std::optional<CartTiming> power_up_timing(Region region) {
  switch (region) {
    case Region::Ntsc: return CartTiming::NTSC;
    case Region::Pal: return CartTiming::PAL;
    case Region::Dendy: return CartTiming::Dendy;
    // Auto leaves the timing unset, so open_emulator receives no forced choice.
    case Region::Auto: break;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const CommandLine command = parse_command_line(args);
  switch (command.mode) {
    case CommandLine::Mode::Help: std::cout << usage_text(settings_file_path()); return 0;
    case CommandLine::Mode::Version:
      std::cout << "varn (VARN Emulator) " VARN_VERSION "\n";
      return 0;
    case CommandLine::Mode::Error:
      std::cerr << "varn: " << command.error
                << "\nTry 'varn --help' for the command line and the keys.\n";
      return 2;
    case CommandLine::Mode::Run: break;
  }
  const std::string settings_path = settings_file_path();
  SettingsLoad settings = load_settings(settings_path);
  const PowerUpOptions power_up{power_up_timing(settings.settings.region),
                                settings.settings.accuracy};
  const GameOpener open_game = [power_up](const std::string& path) {
    return open_emulator(path, power_up);
  };
  LoadedGame first_game;
  if (command.game) {
    // Named on purpose: it may be a pipe, read once (`varn <(unzip -p game.zip)`).
    EmulatorResult opened = open_emulator(*command.game, power_up, Pipes::Accept);
    if (!opened) {
      std::cerr << "varn: " << *command.game << ": " << opened.error() << '\n';
      return 2;
    }
    first_game = {std::move(opened).value(), *command.game};
  }
  const std::unique_ptr<GameFiles> files = make_game_files();
  MenuSettingsLoad menu = load_menu_settings(settings_path);
  settings.problems.insert(settings.problems.end(), menu.problems.begin(), menu.problems.end());
  // Checked after the menu's problems were added and before the list is moved out below.
  SettingsFile settings_file(settings_path, settings.problems.empty());
  // files, settings_file and menu stay owned here; run_desktop works on them through references
  // and pointers until it returns.
  return run_desktop({open_game, make_empty_emulator, *files, std::move(first_game),
                      settings.settings, std::move(settings.problems), &settings_file,
                      &menu.settings});
}
