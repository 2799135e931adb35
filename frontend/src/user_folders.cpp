/*
 * Builds both paths from the environment at each call and creates nothing on disk; without HOME
 * the default starts at the root, as in "/.config/varn".
 */
#include "user_folders.h"

#include <cstdlib>

namespace {

std::string folder(const char* variable, const char* below_home) {
  const char* set = std::getenv(variable);
  if (set != nullptr && *set != '\0') return std::string(set) + "/varn";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + below_home;
}

}  // namespace

std::string config_folder() {
  return folder("XDG_CONFIG_HOME", "/.config/varn");
}

std::string data_folder() {
  return folder("XDG_DATA_HOME", "/.local/share/varn");
}
