/*
 * Turns the text of a cheats file into a list and back. Parsing puts a line either among the
 * entries, when its code is accepted, or among the other lines as written, and formatting writes
 * both groups out again. The active cheats are derived from the entries that are on, so an edit
 * replaces both together.
 */
#include "cheat_file.h"

#include <fstream>
#include <sstream>

namespace {

std::string_view trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

}  // namespace

CheatList parse_cheat_file(std::string_view text, const std::string& file) {
  CheatList list;
  int line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view whole = text.substr(0, end);
    // The last line may lack a newline. Without this test, npos + 1 would wrap to 0 and the same
    // text would be read forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    std::string_view line = trimmed(whole);
    if (line.empty() || line[0] == '#') {
      // The untrimmed line is kept, so its indentation and any '\r' come back when the list is
      // written.
      list.other_lines.emplace_back(whole);
      continue;
    }
    CheatEntry entry;
    if (line[0] == '-') {
      entry.enabled = false;
      line = trimmed(line.substr(1));
    }
    // For "- 0042:09  Lives" the dash and blank are gone by now, so the code ends at index 7 and
    // the name is "Lives".
    const size_t code_end = line.find_first_of(" \t\r");
    const std::string_view code = line.substr(0, code_end);
    std::string why;
    std::optional<Cheat> cheat = parse_cheat_code(code, &why);
    if (!cheat) {
      list.problems.push_back(file + ":" + std::to_string(line_number) + ": '" + std::string(code) +
                              "' is not a cheat code: " + why);
      list.other_lines.emplace_back(whole);
      continue;
    }
    entry.code = std::string(code);
    if (code_end != std::string_view::npos)
      entry.name = std::string(trimmed(line.substr(code_end)));
    if (entry.enabled) list.cheats.push_back(*cheat);
    list.entries.push_back(std::move(entry));
  }
  return list;
}

CheatList load_cheat_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  // An empty file sets the fail flag of `text`, but str() still gives the empty string.
  text << in.rdbuf();
  return parse_cheat_file(text.str(), path);
}

std::string format_cheat_file(const CheatList& list) {
  std::string text;
  for (const std::string& line : list.other_lines) text += line + "\n";
  for (const CheatEntry& e : list.entries) {
    text += (e.enabled ? "" : "-") + e.code;
    if (!e.name.empty()) text += "  " + e.name;
    text += "\n";
  }
  return text;
}

std::optional<std::string> replace_cheat_entries(CheatList& list, std::vector<CheatEntry> entries) {
  std::vector<Cheat> cheats;
  for (const CheatEntry& e : entries) {
    std::string why;
    std::optional<Cheat> cheat = parse_cheat_code(e.code, &why);
    if (!cheat) return "'" + e.code + "' is not a cheat code: " + why;
    if (e.enabled) cheats.push_back(*cheat);
  }
  // Reached only when every code was accepted, including those of entries that are off, so a
  // refusal leaves the list untouched.
  list.entries = std::move(entries);
  list.cheats = std::move(cheats);
  return std::nullopt;
}
