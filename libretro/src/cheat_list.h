#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bus/cheats.h"

// The front end's cheat list: numbered entries, each holding one or more codes (Game Genie or
// raw) joined by '+' or spaces, as cheat files give them, and enabled or not.
class CheatList {
 public:
  void clear() { entries_.clear(); }
  // Replaces entry `index`; a code that is not one is left out, and its reason returned.
  std::vector<std::string> set(unsigned index, bool enabled, std::string_view codes);
  // The cheats of every enabled entry, in entry order.
  std::vector<Cheat> active() const;

 private:
  std::map<unsigned, std::vector<Cheat>> entries_;  // enabled entries only
};
