#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cheat replaces what the CPU reads at one address: always (a raw code), or only while the
// memory there holds `compare` (an 8-letter Game Genie code, or a raw code with a compare), so
// that a code for one PRG bank leaves the other banks alone.
struct Cheat {
  uint16_t address = 0;
  uint8_t value = 0;
  std::optional<uint8_t> compare;

  friend bool operator==(const Cheat&, const Cheat&) = default;
};

// A Game Genie code of 6 or 8 letters (APZLGITYEOXUKSVN, either case), or a raw code
// "ADDR:VALUE" / "ADDR:VALUE:COMPARE" in hex (e.g. "075A:09", "$C7F4:A5:C8"). The reason it
// is not a code otherwise.
std::optional<Cheat> parse_cheat_code(std::string_view code, std::string* why = nullptr);

// The letters of a Game Genie code for a cheat on $8000-$FFFF (8 letters when it has a compare).
std::string game_genie_code(const Cheat& cheat);
