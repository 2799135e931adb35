#pragma once
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "loaded_game.h"

// The files kept beside a game image: its battery RAM, its one save state and its
// screenshots. Each operation returns the line to report when it failed; the game runs on.
class GameFiles {
 public:
  virtual ~GameFiles() = default;
  // Writes the battery file; nothing when the cartridge has no battery.
  virtual std::optional<std::string> save_battery(const LoadedGame& game) = 0;
  // Reads the battery file into the cartridge; an absent file is silently skipped. A file that
  // is there but cannot be read is reported, and save_battery leaves it alone while that game
  // runs (it says so instead).
  virtual std::optional<std::string> load_battery(LoadedGame& game) = 0;
  virtual std::optional<std::string> save_state(LoadedGame& game) = 0;
  // On success the console has been replaced by the saved one.
  virtual std::optional<std::string> load_state(LoadedGame& game) = 0;
  // Writes the current picture as a PNG beside the image; the path written, or the line to
  // report.
  virtual Result<std::string> save_screenshot(const LoadedGame& game) = 0;
};

// The real battery and save-state files.
std::unique_ptr<GameFiles> make_game_files();
