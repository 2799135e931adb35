#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "image/region.h"

// The command line of varn-headless.
struct Options {
  std::string image;
  uint64_t frames = 60;
  bool frames_given = false;
  std::string screenshot;
  bool frame_hash = false;
  std::string audio;
  std::string input;
  bool test_result = false;
  std::optional<uint16_t> result_byte;
  std::string trace;
  std::optional<uint16_t> start_pc;
  bool bench = false;
  std::string save_state;
  std::string load_state;
  unsigned run_ahead = 0;  // frames, 0-2
  Region region = Region::Auto;
  bool help = false;
};

extern const char* const kUsage;

// Parses the arguments after the program name; the error text says what was wrong.
Result<Options> parse_options(std::span<const char* const> args);
