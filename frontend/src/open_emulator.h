#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "bus/console.h"
#include "common/result.h"
#include "emulator.h"

using EmulatorResult = Result<std::unique_ptr<Emulator>>;
using GameOpener = std::function<EmulatorResult(const std::string& path)>;
using EmptyEmulatorFactory = std::function<std::unique_ptr<Emulator>()>;

// Reads the dropped file (or the first entry of a zip archive) and builds a console from it;
// the one-line error text when the file cannot be read or is not a usable game image.
EmulatorResult open_emulator(const std::string& path, const PowerUpOptions& options = {});

// The NES 2.0 header's default expansion device (byte 15): 2 a Four Score, 3 a Famicom
// four-player adapter, 8 a Zapper on port 2, ...; 0 for an iNES header.
std::uint8_t nes2_expansion_device(std::span<const std::uint8_t> image);

// The placeholder console shown before the first game: never stepped, all-black picture.
std::unique_ptr<Emulator> make_empty_emulator();
