#pragma once
#include <string>
#include <string_view>

// The files kept beside a game image are named after it with the extension of its file name
// replaced: dir/Game.nes -> dir/Game.srm. A name without a dot, or whose only dot is its first
// character, gets the extension appended; a name ending in a dot gets it after that dot.
std::string sibling_path(const std::string& game_path, std::string_view extension);

inline std::string battery_path(const std::string& game_path) {
  return sibling_path(game_path, "srm");
}
inline std::string save_state_path(const std::string& game_path) {
  return sibling_path(game_path, "vrnst");
}
// Save-state slot 1 is the save-state file above; slot N (2..) is dir/Game.N.vrnst.
inline std::string slot_state_path(const std::string& game_path, int slot) {
  if (slot <= 1) return save_state_path(game_path);
  return sibling_path(game_path, std::to_string(slot) + ".vrnst");
}
