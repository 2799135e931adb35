/*
 * Loads and saves battery RAM, with read deciding whether a later write is allowed. The flag
 * starts out false, so read has to come first for an unreadable file to be protected.
 */
#include "persist/battery_file.h"

#include <cerrno>

#include "persist/replacing_file.h"
#include "persist/whole_file.h"

namespace {

// A battery file is a few KB; a stray huge file beside the image is not read whole.
constexpr size_t kMaxBatteryFile = size_t(64) << 20;

}  // namespace

Result<std::optional<std::vector<uint8_t>>> BatteryFile::read() {
  using R = Result<std::optional<std::vector<uint8_t>>>;
  WholeFile file = read_whole_file(path_, kMaxBatteryFile);
  // Set anew by each read; a missing file leaves writing allowed.
  keep_file_ = !file.ok() && file.error != ENOENT;
  if (keep_file_) return R::failure("Couldn't load battery file: " + file.error_text());
  if (!file.ok()) return R(std::nullopt);
  return R(std::move(file.bytes));
}

std::optional<std::string> BatteryFile::write(
    const std::optional<std::vector<uint8_t>>& ram) const {
  // Checked before the flag, so a game without battery RAM reports nothing even if its file was
  // unreadable.
  if (!ram) return std::nullopt;
  if (keep_file_) {
    return "Battery RAM not saved: " + path_ +
           " could not be read when the game started and is left as it was";
  }
  if (auto failure = replace_file(path_, *ram)) return "Couldn't save: " + *failure;
  return std::nullopt;
}
