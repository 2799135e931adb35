/*
 * Builds the path of a companion file by swapping the extension of the game's path.
 */
#include "persist/file_names.h"

std::string sibling_path(const std::string& game_path, std::string_view extension) {
  const size_t slash = game_path.find_last_of('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = game_path.find_last_of('.');
  std::string out;
  // Also catches a dot in a directory name: dir.d/game becomes dir.d/game.srm.
  if (dot == std::string::npos || dot <= name_start) {
    out = game_path + ".";
  } else {
    out = game_path.substr(0, dot + 1);
  }
  out += extension;
  return out;
}
