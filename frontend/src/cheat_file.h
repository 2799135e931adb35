#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bus/cheats.h"

// One line of a cheats file that holds a code: the code as written, the name after it, and
// whether it is on (a line starting with '-' keeps a cheat that is off).
struct CheatEntry {
  std::string code;
  std::string name;
  bool enabled = true;

  friend bool operator==(const CheatEntry&, const CheatEntry&) = default;
};

struct CheatList {
  std::vector<Cheat> cheats;  // the codes of the entries that are on, in file order
  // "FILE:LINE: ..." for each line that holds no usable code; those lines are skipped.
  std::vector<std::string> problems;
  std::vector<CheatEntry> entries;
  // The lines that hold no entry (blank lines, comments, bad lines), kept as written so that
  // writing the list back loses none of them.
  std::vector<std::string> other_lines;
};

// A cheats file: one code a line (a Game Genie code or ADDR:VALUE[:COMPARE]), optionally
// followed by a name, and '-' before the code for a cheat that is off; blank lines and lines
// starting with '#' are skipped.
CheatList parse_cheat_file(std::string_view text, const std::string& file);
// Reads the file; an absent file gives no cheats and no problem.
CheatList load_cheat_file(const std::string& path);
// The file's text for a list: its other lines first, then one line per entry.
std::string format_cheat_file(const CheatList& list);
// The list with `entries` in place of its entries and the cheats they turn on; the reason for
// the first entry whose code is not a code (the list is then unchanged).
std::optional<std::string> replace_cheat_entries(CheatList& list, std::vector<CheatEntry> entries);
