#pragma once
#include <memory>
#include <string>

#include "bus/console.h"
#include "common/result.h"
#include "state/byte_io.h"

// Opens a game-image file, or the first entry of a zip archive, as a powered-up console. Without
// a television system in `options`, an old iNES image's names may choose PAL (timing_from_names).
// The error is the file's (it cannot be read, or is not a regular file nor an accepted pipe: see
// open_game_image) or the image's (the console refuses it), unchanged.
Result<std::unique_ptr<Cpu>> open_console(const std::string& path, PowerUpOptions options = {},
                                          Pipes pipes = Pipes::Refuse);
