#pragma once
#include "game_files.h"
#include "loaded_game.h"
#include "menu_settings.h"
#include "open_emulator.h"
#include "settings.h"
#include "settings_file.h"

struct DesktopParts {
  GameOpener open_game;
  EmptyEmulatorFactory make_empty;
  GameFiles& files;
  // A game opened from the command line, started as if dropped; no console: none.
  LoadedGame first_game;
  const Settings& settings;
  // What was wrong in the settings file, said once the window is up.
  std::vector<std::string> settings_problems;
  // Where the hot-key choices are remembered on quit; none: nowhere.
  SettingsFile* settings_file = nullptr;
  // What the in-window menu remembers (picture options, recent games); none: the defaults.
  MenuSettings* menu = nullptr;
};

// Brings up SDL2, runs the loop until Quit and returns the exit status: 0 on Quit, non-zero
// after a fatal SDL2 failure (its text goes to standard error).
int run_desktop(DesktopParts parts);
