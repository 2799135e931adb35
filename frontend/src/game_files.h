#pragma once
#include <memory>

#include "loaded_game.h"

// The files kept beside a game image: its battery RAM and its one save state. Each operation
// reports its own failures on standard error and leaves the game running.
class GameFiles {
 public:
  virtual ~GameFiles() = default;
  // Writes the battery file; nothing when the cartridge has no battery.
  virtual void save_battery(const LoadedGame& game) = 0;
  // Reads the battery file into the cartridge; an absent file is silently skipped.
  virtual void load_battery(LoadedGame& game) = 0;
  virtual void save_state(LoadedGame& game) = 0;
  // True when a state was read and the console replaced.
  virtual bool load_state(LoadedGame& game) = 0;
};

// The real battery and save-state files.
std::unique_ptr<GameFiles> make_game_files();
