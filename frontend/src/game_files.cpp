/*
 * Decides where a game's battery file, save states, screenshots and cheats lie on disk, and moves
 * them between there and the console. New saves go beside the image while a file can be made in
 * its folder, and otherwise to the fallback folder; reading looks for an existing file in both.
 * Cheats have a folder of their own and take no part in that choice. Loading and saving the
 * battery share one file object, and a notice about the fallback folder waits until it is taken.
 * Failures of the state library are reworded for the player at the end.
 */
#include "game_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "persist/battery_file.h"
#include "persist/file_names.h"
#include "persist/replacing_file.h"
#include "screenshot_file.h"
#include "user_folders.h"

namespace {

namespace fs = std::filesystem;

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/Game.nes" gives "/", because cutting at the slash would leave an empty name;
  // "/roms/Game.nes" gives "/roms", and a bare "Game.nes" gives "." above.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Whether a new file can be made in the folder: tried, since permissions alone do not tell
// (root, read-only mounts, a path through a regular file).
bool folder_writable(const std::string& folder) {
  std::string probe = folder + "/.varn-XXXXXX";
  // mkstemp writes the name it chose over the X's, so `probe` must be modifiable and afterwards
  // holds the name to remove.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool exists(const std::string& path) {
  // With an error code passed in, a path that cannot be examined counts as absent instead of
  // throwing.
  std::error_code ignored;
  return fs::exists(path, ignored);
}

std::optional<std::string> local_time_of(const std::string& path) {
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  // The file clock may count from another epoch than the system clock, and only the latter
  // converts to time_t.
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t t = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  localtime_r(&t, &local);
  // A date with a four-digit year takes 16 characters and the closing null, so this leaves room.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return std::string(text);
}

class DiskGameFiles final : public GameFiles {
 public:
  DiskGameFiles(std::string fallback, std::string cheats)
      : fallback_(std::move(fallback)), cheats_(std::move(cheats)) {}

  std::optional<std::string> save_battery(const LoadedGame& game) override {
    auto ram = game.console->battery_ram();
    // A cartridge without a battery counts as success. Returning before write_base also means that
    // no folder is made and no notice given for it.
    if (!ram) return std::nullopt;
    return battery_for(battery_path(write_base(game))).write(ram);
  }
  std::optional<std::string> load_battery(LoadedGame& game) override {
    auto bytes = battery_for(battery_path(read_base(game, battery_path))).read();
    if (!bytes) return bytes.error();
    // A read can succeed and still bring no bytes; the console's RAM then stays as it is.
    if (bytes.value()) game.console->set_battery_ram(std::move(*bytes.value()));
    return std::nullopt;
  }
  std::optional<std::string> save_state(LoadedGame& game, int slot) override {
    return game.console->save_state(slot_state_path(write_base(game), slot));
  }
  std::optional<std::string> load_state(LoadedGame& game, int slot) override {
    const std::string path = slot_path_for_reading(game, slot);
    // Checked first so that an unused slot gets this plain message rather than the failure of
    // opening a file.
    if (!exists(path)) return "No save state in slot " + std::to_string(slot) + " yet";
    if (auto failure = game.console->load_state(path)) return plain_load_failure(*failure, slot);
    return std::nullopt;
  }
  std::optional<std::string> slot_saved_at(const LoadedGame& game, int slot) override {
    return local_time_of(slot_path_for_reading(game, slot));
  }
  Result<std::string> save_screenshot(const LoadedGame& game) override {
    auto written =
        write_screenshot(write_base(game), game.console->frame_rgba(), kFrameWidth, kFrameHeight);
    if (!written)
      return Result<std::string>::failure("Couldn't save screenshot: " + written.error());
    return written;
  }
  CheatList load_cheats(const LoadedGame& game) override {
    return load_cheat_file(cheats_path(game));
  }
  std::optional<std::string> save_cheats(const LoadedGame& game, const CheatList& list) override {
    // An error here is dropped because the write below fails, and is reported, if the folder is
    // still missing.
    std::error_code ignored;
    fs::create_directories(cheats_, ignored);
    const std::string text = format_cheat_file(list);
    const std::string path = cheats_path(game);
    auto failure =
        replace_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (failure) return "Couldn't save the cheats in " + path + ": " + *failure;
    return std::nullopt;
  }
  // Handing the notice out also clears it, so it is given once.
  std::optional<std::string> take_notice() override { return std::exchange(notice_, {}); }

 private:
  std::string cheats_path(const LoadedGame& game) const {
    // The image's folder plays no part: the name alone, with its ending replaced, picks the file
    // in the cheats folder.
    return cheats_ + "/" + sibling_path(file_name_of(game.game_path), "txt");
  }

  // The game's files named as if the image sat in the fallback folder.
  std::string fallback_base(const LoadedGame& game) const {
    return fallback_ + "/" + file_name_of(game.game_path);
  }

  // Where new files go: beside the image while its folder can be written, else the fallback
  // folder (made when missing), said once per game.
  std::string write_base(const LoadedGame& game) {
    // Tried anew for each save, so a folder that becomes writable or stops being so is noticed at
    // the next one.
    if (folder_writable(folder_of(game.game_path))) return game.game_path;
    std::error_code ignored;
    fs::create_directories(fallback_, ignored);
    // Only the latest game announced is remembered, so coming back to an earlier one gives the
    // notice again.
    if (announced_for_ != game.game_path) {
      announced_for_ = game.game_path;
      notice_ = "The folder of " + file_name_of(game.game_path) +
                " cannot be written: its saves go to " + fallback_ + "/";
    }
    return fallback_base(game);
  }

  // Where a file is read from: beside the image, or the fallback folder when only it has one.
  template <class Name>
  std::string read_base(const LoadedGame& game, Name name) const {
    if (exists(name(game.game_path))) return game.game_path;
    const std::string other = fallback_base(game);
    // When neither place has the file, the path beside the image is returned and the caller finds
    // nothing there.
    return exists(name(other)) ? other : game.game_path;
  }

  std::string slot_path_for_reading(const LoadedGame& game, int slot) const {
    // Binds the slot, so that read_base can try the name on both base paths; the same function
    // then builds the path from the base it picked.
    auto name = [slot](const std::string& base) { return slot_state_path(base, slot); };
    return name(read_base(game, name));
  }

  // The running game's battery file: it remembers whether it could be read when the game
  // started, and so whether the game may write it.
  BatteryFile& battery_for(std::string path) {
    if (!battery_ || battery_->path() != path) battery_.emplace(std::move(path));
    return *battery_;
  }

  std::string fallback_;
  std::string cheats_;
  std::optional<BatteryFile> battery_;
  std::string announced_for_;
  std::optional<std::string> notice_;
};

}  // namespace

std::unique_ptr<GameFiles> make_game_files() {
  return make_game_files(data_folder(), config_folder() + "/cheats");
}

std::unique_ptr<GameFiles> make_game_files(std::string fallback_folder, std::string cheats_folder) {
  return std::make_unique<DiskGameFiles>(std::move(fallback_folder), std::move(cheats_folder));
}

// Recognizes failures by the exact start of their text, so a reworded message in the state library
// must be changed here too. A text with neither known start is returned as it is.
std::string plain_load_failure(const std::string& failure, int slot) {
  const std::string slot_text = "slot " + std::to_string(slot);
  constexpr std::string_view kDecode = "Couldn't deserialize emu: ";
  constexpr std::string_view kOpen = "Couldn't load state: ";
  if (failure.starts_with(kOpen)) {
    return "Couldn't read the save state in " + slot_text + ": " + failure.substr(kOpen.size());
  }
  if (!failure.starts_with(kDecode)) return failure;
  std::string reason = failure.substr(kDecode.size());
  constexpr std::string_view kOtherGame = "the save state is of another game: ";
  // This case and the version check return before the last line, since a state of another game or
  // version need not be damaged.
  if (reason.starts_with(kOtherGame)) {
    return "The save state in " + slot_text + " is of another game (" +
           reason.substr(kOtherGame.size()) + ")";
  }
  if (reason == "incompatible version") {
    return "The file in " + slot_text +
           " is not a save state of this program (incompatible version)";
  }
  // "Couldn't deserialize emu: io error: failed to fill whole buffer" thus becomes "This save
  // state is damaged (it ends too early)"; other reasons appear in the brackets unchanged.
  if (reason == "io error: failed to fill whole buffer") reason = "it ends too early";
  return "This save state is damaged (" + reason + ")";
}
