#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "emulator.h"

using EmulatorResult = Result<std::unique_ptr<Emulator>>;
using GameOpener = std::function<EmulatorResult(const std::string& path)>;
using EmptyEmulatorFactory = std::function<std::unique_ptr<Emulator>()>;

// Reads the dropped file (or the first entry of a zip archive) and builds a console from it;
// the one-line error text when the file cannot be read or is not a usable game image. Only a
// regular file is taken: a dropped FIFO is refused at once rather than waited on.
EmulatorResult open_emulator(const std::string& path);
// The same for the game named on the command line, which may also be a pipe, read once
// (`varn <(unzip -p game.zip)`).
EmulatorResult open_named_emulator(const std::string& path);

// The placeholder console shown before the first game: never stepped, all-black picture.
std::unique_ptr<Emulator> make_empty_emulator();
