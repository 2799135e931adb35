#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

// One game's battery file (the raw bytes of the cartridge's battery-backed RAM, no header), for
// as long as that game runs: read once when the game starts, written when it ends. A file that is
// there but cannot be read may hold the player's only copy of their saves, so from then on this
// game never writes over it.
class BatteryFile {
 public:
  explicit BatteryFile(std::string path) : path_(std::move(path)) {}

  // The file's bytes, whatever their number; nothing, with nothing to report, when there is no
  // such file yet. Any other failure gives the line to report ("Couldn't load battery file: "
  // and the operating system's text) and keeps the file as it is until a later read succeeds.
  Result<std::optional<std::vector<uint8_t>>> read();
  // Writes the battery RAM; nothing when `ram` is empty (the cartridge has no battery). The line
  // to report when the write failed ("Couldn't save: " and the operating system's text, the old
  // file untouched) or when the file is kept because it could not be read.
  std::optional<std::string> write(const std::optional<std::vector<uint8_t>>& ram) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool keep_file_ = false;
};
