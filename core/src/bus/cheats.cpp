/*
 * Turns cheat text into a Cheat and back again. A colon anywhere in the text selects the raw hex
 * form; text without one must be 6 or 8 letters, each turned into four bits that are then
 * regrouped into address, value and optional compare. The encoder spreads the same bits back over
 * the letters, so its shifts must stay the exact inverse of the decoder's.
 */
#include "bus/cheats.h"

#include <array>
#include <cctype>
#include <charconv>

namespace {

// The Game Genie's letters stand for the values 0 to 15 in this order.
constexpr std::string_view kLetters = "APZLGITYEOXUKSVN";

std::optional<uint8_t> letter_value(char c) {
  // The cast matters: toupper is undefined for a negative char.
  const size_t i = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  if (i == std::string_view::npos) return std::nullopt;
  return static_cast<uint8_t>(i);
}

// The code's bits are a scrambled address (15 bits, the top bit always set), value and compare.
Cheat decode_game_genie(const std::array<uint8_t, 8>& n, bool eight) {
  // SXIOPO gives 13, 10, 5, 9, 1, 9, which regroup to address $91D9 and value $AD.
  Cheat c;
  c.address =
      static_cast<uint16_t>(0x8000 | ((n[3] & 7) << 12) | ((n[5] & 7) << 8) | ((n[4] & 8) << 8) |
                            ((n[2] & 7) << 4) | ((n[1] & 8) << 4) | (n[4] & 7) | (n[3] & 8));
  // Bit 3 of the value sits in the last letter, so in an 8-letter code the sixth letter's bit 3
  // belongs to the compare instead.
  const uint8_t last = eight ? n[7] : n[5];
  c.value = static_cast<uint8_t>(((n[1] & 7) << 4) | ((n[0] & 8) << 4) | (n[0] & 7) | (last & 8));
  if (eight) {
    c.compare =
        static_cast<uint8_t>(((n[7] & 7) << 4) | ((n[6] & 8) << 4) | (n[6] & 7) | (n[5] & 8));
  }
  return c;
}

std::optional<uint16_t> hex(std::string_view text, unsigned max) {
  if (text.starts_with("$")) text.remove_prefix(1);
  unsigned value = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The end check refuses trailing characters, such as a third colon left in the compare.
  if (text.empty() || err != std::errc() || end != text.data() + text.size() || value > max)
    return std::nullopt;
  return static_cast<uint16_t>(value);
}

// The caller must have found a colon. With no second one, the value's length wraps to a huge
// count, which substr cuts at the end of the text.
std::optional<Cheat> parse_raw(std::string_view code) {
  const size_t first = code.find(':');
  const size_t second = code.find(':', first + 1);
  auto address = hex(code.substr(0, first), 0xFFFF);
  auto value = hex(code.substr(first + 1, second - first - 1), 0xFF);
  if (!address || !value) return std::nullopt;
  Cheat c{*address, static_cast<uint8_t>(*value), std::nullopt};
  if (second != std::string_view::npos) {
    auto compare = hex(code.substr(second + 1), 0xFF);
    if (!compare) return std::nullopt;
    c.compare = static_cast<uint8_t>(*compare);
  }
  return c;
}

}  // namespace

std::optional<Cheat> parse_cheat_code(std::string_view code, std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<Cheat> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (code.find(':') != std::string_view::npos) {
    if (auto raw = parse_raw(code)) return raw;
    return refuse("a raw code is ADDR:VALUE or ADDR:VALUE:COMPARE in hex (ADDR up to FFFF)");
  }
  if (code.size() != 6 && code.size() != 8) {
    return refuse("a Game Genie code has 6 or 8 letters");
  }
  std::array<uint8_t, 8> n{};
  for (size_t i = 0; i < code.size(); ++i) {
    std::optional<uint8_t> v = letter_value(code[i]);
    if (!v)
      return refuse("a Game Genie code uses only the letters A P Z L G I T Y E O X U K S V N");
    n[i] = *v;
  }
  return decode_game_genie(n, code.size() == 8);
}

std::string game_genie_code(const Cheat& c) {
  const bool eight = c.compare.has_value();
  const uint8_t cmp = c.compare.value_or(0);
  const unsigned a = c.address;
  std::array<uint8_t, 8> n{};
  n[0] = static_cast<uint8_t>((c.value & 7) | ((c.value >> 4) & 8));
  n[1] = static_cast<uint8_t>(((c.value >> 4) & 7) | ((a >> 4) & 8));
  // Bit 3 here marks an 8-letter code; the decoder ignores it and goes by length.
  n[2] = static_cast<uint8_t>(((a >> 4) & 7) | (eight ? 8 : 0));
  // Address bit 15 is not stored, as decoding always sets it.
  n[3] = static_cast<uint8_t>(((a >> 12) & 7) | (a & 8));
  n[4] = static_cast<uint8_t>((a & 7) | ((a >> 8) & 8));
  n[5] = static_cast<uint8_t>(((a >> 8) & 7) | ((eight ? cmp : c.value) & 8));
  n[6] = static_cast<uint8_t>((cmp & 7) | ((cmp >> 4) & 8));
  n[7] = static_cast<uint8_t>(((cmp >> 4) & 7) | (c.value & 8));
  std::string out;
  for (size_t i = 0; i < (eight ? 8u : 6u); ++i) out += kLetters[n[i]];
  return out;
}
