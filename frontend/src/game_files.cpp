#include "game_files.h"

#include <iostream>

#include "persist/battery_file.h"
#include "persist/file_names.h"

namespace {

// Battery and save-state files beside the game image, named after it. Failures go to standard
// error as one line each; the game runs on.
class DiskGameFiles final : public GameFiles {
 public:
  void save_battery(const LoadedGame& game) override {
    report(write_battery_file(battery_path(game.game_path), game.console->battery_ram()));
  }
  void load_battery(LoadedGame& game) override {
    if (auto bytes = read_battery_file(battery_path(game.game_path))) {
      game.console->set_battery_ram(std::move(*bytes));
    }
  }
  void save_state(LoadedGame& game) override {
    report(game.console->save_state(save_state_path(game.game_path)));
  }
  bool load_state(LoadedGame& game) override {
    auto failure = game.console->load_state(save_state_path(game.game_path));
    report(failure);
    return !failure;
  }

 private:
  static void report(const std::optional<std::string>& failure) {
    if (failure) std::cerr << *failure << '\n';
  }
};

}  // namespace

std::unique_ptr<GameFiles> make_game_files() {
  return std::make_unique<DiskGameFiles>();
}
