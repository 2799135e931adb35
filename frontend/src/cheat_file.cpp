#include "cheat_file.h"

#include <fstream>
#include <sstream>

CheatList parse_cheat_file(std::string_view text, const std::string& file) {
  CheatList list;
  int line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    const std::string_view code = line.substr(0, line.find_first_of(" \t\r"));
    std::string why;
    if (std::optional<Cheat> cheat = parse_cheat_code(code, &why)) {
      list.cheats.push_back(*cheat);
    } else {
      list.problems.push_back(file + ":" + std::to_string(line_number) + ": '" + std::string(code) +
                              "' is not a cheat code: " + why);
    }
  }
  return list;
}

CheatList load_cheat_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_cheat_file(text.str(), path);
}
