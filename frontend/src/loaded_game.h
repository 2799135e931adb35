#pragma once
#include <memory>
#include <string>

#include "emulator.h"

// The running console and the path of the image it came from, exactly as the drop reported it.
// Battery and save-state file names are derived from game_path.
struct LoadedGame {
  std::unique_ptr<Emulator> console;
  std::string game_path;
};
