#pragma once
#include <memory>
#include <optional>
#include <string>

#include "cheat_file.h"
#include "common/result.h"
#include "loaded_game.h"

// The files of a game: its battery RAM, its save-state slots and its screenshots beside the
// image (or in the fallback folder when the image's folder cannot be written), and its cheats.
// Each operation returns the line to report when it failed; the game runs on.
class GameFiles {
 public:
  virtual ~GameFiles() = default;
  // Writes the battery file; nothing when the cartridge has no battery.
  virtual std::optional<std::string> save_battery(const LoadedGame& game) = 0;
  // Reads the battery file into the cartridge; an absent file is silently skipped. A file that
  // is there but cannot be read is reported, and save_battery leaves it alone while that game
  // runs (it says so instead).
  virtual std::optional<std::string> load_battery(LoadedGame& game) = 0;
  // Slots 1 to 10; slot 1 is the save-state file of the one-slot days.
  virtual std::optional<std::string> save_state(LoadedGame& game, int slot) = 0;
  // On success the console has been replaced by the saved one.
  virtual std::optional<std::string> load_state(LoadedGame& game, int slot) = 0;
  // When the slot's state was saved, in local time ("2024-03-05 14:07"); nothing for an
  // empty slot.
  virtual std::optional<std::string> slot_saved_at(const LoadedGame& game, int slot) = 0;
  // Writes the current picture as a PNG beside the image; the path written, or the line to
  // report.
  virtual Result<std::string> save_screenshot(const LoadedGame& game) = 0;
  // The game's cheats file, with its bad lines.
  virtual CheatList load_cheats(const LoadedGame& game) = 0;
  // Writes the game's cheats file (its folder made when missing), replacing it once complete.
  virtual std::optional<std::string> save_cheats(const LoadedGame& game, const CheatList& list) = 0;
  // Once per game, when its files had to go to the fallback folder: where they went.
  virtual std::optional<std::string> take_notice() = 0;
};

// The real files. The fallback folder is $XDG_DATA_HOME/varn (~/.local/share/varn), the
// cheats are in $XDG_CONFIG_HOME/varn/cheats (~/.config/varn/cheats).
std::unique_ptr<GameFiles> make_game_files();
// The same with the two folders given, for tests.
std::unique_ptr<GameFiles> make_game_files(std::string fallback_folder, std::string cheats_folder);

// Plain words for a failed state load of a slot: "No save state in slot 3 yet", "This save
// state is damaged (it ends too early)", ...
std::string plain_load_failure(const std::string& failure, int slot);
