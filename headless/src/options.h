#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cart/cart_header.h"
#include "common/accuracy.h"
#include "common/result.h"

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
  std::optional<uint64_t> track;  // NSF music files: the song to play, 1-based
  bool bench = false;
  bool lock_step = false;
  Accuracy accuracy = Accuracy::Default;  // --accuracy
  std::string save_state;
  std::string load_state;
  std::string palette;  // a .pal file the picture is drawn with; empty: the built-in colours
  // Every --cheat, in order.
  std::vector<std::string> cheats;
  std::optional<CartTiming> region;  // --region; nothing: the header's
  std::optional<uint8_t> sprite_limit;
  enum class Adapter : uint8_t { None, FourScore, FamicomFourPlayers };
  Adapter adapter = Adapter::None;
  struct Zapper {
    int x = 0, y = 0;
    bool trigger = false;
  };
  std::optional<Zapper> zapper;
  unsigned run_ahead = 0;  // frames, 0-2
  bool help = false;
};

extern const char* const kUsage;

// Parses the arguments after the program name; the error text says what was wrong.
Result<Options> parse_options(std::span<const char* const> args);
