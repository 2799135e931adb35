/*
 * Splits an entry's text into codes and keeps the parsed cheats by entry number, for active() to
 * join in rising order.
 */
#include "cheat_list.h"

std::vector<std::string> CheatList::set(unsigned index, bool enabled, std::string_view codes) {
  // Erased first, so a disabled entry, or one without a usable code, leaves nothing behind.
  entries_.erase(index);
  std::vector<std::string> refused;
  if (!enabled) return refused;
  std::vector<Cheat> cheats;
  size_t at = 0;
  while (at < codes.size()) {
    const size_t end = codes.find_first_of("+ ", at);
    const std::string_view code = codes.substr(at, end == codes.npos ? codes.npos : end - at);
    at = end == codes.npos ? codes.size() : end + 1;
    // Doubled separators give empty pieces, which are not reported.
    if (code.empty()) continue;
    std::string why;
    if (auto cheat = parse_cheat_code(code, &why)) {
      cheats.push_back(*cheat);
    } else {
      refused.push_back(std::string(code) + ": " + why);
    }
  }
  if (!cheats.empty()) entries_[index] = std::move(cheats);
  return refused;
}

std::vector<Cheat> CheatList::active() const {
  std::vector<Cheat> all;
  for (const auto& [index, cheats] : entries_) all.insert(all.end(), cheats.begin(), cheats.end());
  return all;
}
