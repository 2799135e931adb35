#include "persist/battery_file.h"

#include "persist/replacing_file.h"
#include "persist/whole_file.h"

namespace {

// A battery file is a few KB; a stray huge file beside the image is not read whole.
constexpr size_t kMaxBatteryFile = size_t(64) << 20;

}  // namespace

std::optional<std::string> write_battery_file(const std::string& path,
                                              const std::optional<std::vector<uint8_t>>& ram) {
  if (!ram) return std::nullopt;
  if (auto failure = replace_file(path, *ram)) return "Couldn't save: " + *failure;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> read_battery_file(const std::string& path) {
  WholeFile file = read_whole_file(path, kMaxBatteryFile);
  if (!file.ok()) return std::nullopt;
  return std::move(file.bytes);
}
