#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "bus/cheats.h"

struct CheatList {
  std::vector<Cheat> cheats;
  // "FILE:LINE: ..." for each line that holds no usable code; those lines are skipped.
  std::vector<std::string> problems;
};

// A cheats file: one code a line (a Game Genie code or ADDR:VALUE[:COMPARE]), optionally
// followed by a name; blank lines and lines starting with '#' are skipped.
CheatList parse_cheat_file(std::string_view text, const std::string& file);
// Reads the file; an absent file gives no cheats and no problem.
CheatList load_cheat_file(const std::string& path);
