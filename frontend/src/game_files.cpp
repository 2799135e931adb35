#include "game_files.h"

#include <optional>
#include <string>

#include "persist/battery_file.h"
#include "persist/file_names.h"
#include "screenshot_file.h"

namespace {

// Battery, save-state and screenshot files beside the game image, named after it.
class DiskGameFiles final : public GameFiles {
 public:
  std::optional<std::string> save_battery(const LoadedGame& game) override {
    return battery_for(game).write(game.console->battery_ram());
  }
  std::optional<std::string> load_battery(LoadedGame& game) override {
    auto bytes = battery_for(game).read();
    if (!bytes) return bytes.error();
    if (bytes.value()) game.console->set_battery_ram(std::move(*bytes.value()));
    return std::nullopt;
  }
  std::optional<std::string> save_state(LoadedGame& game) override {
    return game.console->save_state(save_state_path(game.game_path));
  }
  std::optional<std::string> load_state(LoadedGame& game) override {
    return game.console->load_state(save_state_path(game.game_path));
  }
  Result<std::string> save_screenshot(const LoadedGame& game) override {
    auto written =
        write_screenshot(game.game_path, game.console->frame_rgba(), kFrameWidth, kFrameHeight);
    if (!written)
      return Result<std::string>::failure("Couldn't save screenshot: " + written.error());
    return written;
  }

 private:
  // The running game's battery file: it remembers whether it could be read when the game
  // started, and so whether the game may write it.
  BatteryFile& battery_for(const LoadedGame& game) {
    std::string path = battery_path(game.game_path);
    if (!battery_ || battery_->path() != path) battery_.emplace(std::move(path));
    return *battery_;
  }

  std::optional<BatteryFile> battery_;
};

}  // namespace

std::unique_ptr<GameFiles> make_game_files() {
  return std::make_unique<DiskGameFiles>();
}
