#include "persist/battery_file.h"

#include "persist/replacing_file.h"

std::optional<std::string> write_battery_file(const std::string& path,
                                              const std::optional<std::vector<uint8_t>>& ram) {
  if (!ram) return std::nullopt;
  if (auto failure = replace_file(path, *ram)) return "Couldn't save: " + *failure;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> read_battery_file(const std::string& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}
