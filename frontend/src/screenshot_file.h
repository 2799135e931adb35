#pragma once
#include <ctime>
#include <span>
#include <string>

#include "common/result.h"

// Screenshots sit beside the game image, named after it and the local time they were taken:
// dir/Game.nes at 2024-03-05 14:07:09 gives dir/Game-20240305-140709.png. A second shot within
// the same second gets "-2", then "-3" and so on, so none is written over. A game name too long
// to leave room for the time within the 255-byte name limit is shortened.
std::string screenshot_path(const std::string& game_path, const std::tm& local_time, int copy = 1);

// Writes the picture (4-byte RGBA pixels) as a new PNG beside the game image; the path written,
// or the reason it failed.
Result<std::string> write_screenshot(const std::string& game_path,
                                     std::span<const std::uint8_t> rgba, int width, int height);
