#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

// The game-image bytes behind a dropped path: the first entry of a zip archive, or else the
// file itself. Only the contents decide, never the name. The one error is the operating
// system's text for a path that cannot be opened; whether the bytes make a game is the
// console's to judge.
Result<std::vector<uint8_t>> open_game_image(const std::string& path);

// The image bytes with the names that may tell where the game was sold: the path's last
// component and, when the bytes came out of an archive, its first entry's stored name.
struct NamedGameImage {
  std::vector<uint8_t> bytes;
  std::string file_name;
  std::string entry_name;  // empty for a plain file
};
Result<NamedGameImage> open_named_game_image(const std::string& path);

// The same choice over bytes already in memory: entry 0 of the archive they hold, or else the
// bytes themselves.
std::vector<uint8_t> game_image_from_bytes(std::span<const uint8_t> bytes);
