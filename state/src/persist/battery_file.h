#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The battery file: the raw bytes of the cartridge's battery-backed RAM, no header.

// Writes the bytes, if the cartridge has a battery (`ram` holds them); on failure the line to
// report, "Couldn't save: " and the operating system's text, with the old file untouched.
std::optional<std::string> write_battery_file(const std::string& path,
                                              const std::optional<std::vector<uint8_t>>& ram);
// The file's bytes, whatever their number; nothing when it cannot be read (most often: it does
// not exist yet).
std::optional<std::vector<uint8_t>> read_battery_file(const std::string& path);
