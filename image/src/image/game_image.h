#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "state/byte_io.h"

// The game-image bytes behind a path: the first entry of a zip archive, or else the file
// itself. Only the contents decide, never the name. The file is opened once, without blocking,
// and must be a regular file, or a pipe when `pipes` accepts one (a path the user named, as in
// `varn-headless <(unzip -p game.zip)`), read whole up to kMaxPlainFileBytes. The errors are the
// operating system's text for a path that cannot be opened, the refusal of another kind of file
// ("Not a regular file (a FIFO or pipe)") and "File too large" for a longer pipe; whether the
// bytes make a game is the console's to judge.
Result<std::vector<uint8_t>> open_game_image(const std::string& path, Pipes pipes = Pipes::Refuse);

// The image bytes with the names that may tell where the game was sold: the path's last
// component and, when the bytes came out of an archive, its first entry's stored name.
struct NamedGameImage {
  std::vector<uint8_t> bytes;
  std::string file_name;
  std::string entry_name;  // empty for a plain file
};
Result<NamedGameImage> open_named_game_image(const std::string& path, Pipes pipes = Pipes::Refuse);

// The same choice over bytes already in memory: entry 0 of the archive they hold, or else the
// bytes themselves.
std::vector<uint8_t> game_image_from_bytes(std::span<const uint8_t> bytes);
