#pragma once
// The game images the fuzz seeds are made from, and that the state target runs states in: a few
// of the shared test ROMs, each also with its header rewritten to every mapper number that has a
// board and to the PAL and Dendy timings, so that every board's code and saved fields are
// reached from the first run. Made the same way by the seed maker and by the state target, so a
// seeded state always finds the image it was saved from.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SeedImage {
  std::string name;  // for file names: base ROM, board or timing
  std::vector<uint8_t> bytes;
};

// A file's bytes (none when it cannot be read).
std::vector<uint8_t> read_file(const std::filesystem::path& path);

// The folder of the shared test ROMs: $VARN_TESTROMS_DIR, or the folder the build was configured
// with; empty when neither is set.
std::string test_rom_dir();

// The base ROMs found under `rom_dir` and their variants. Without the ROMs, one small built-in
// image (a program that loops on itself) and its variants, so the targets still run.
std::vector<SeedImage> seed_images(const std::string& rom_dir);
