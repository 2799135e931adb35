/*
 * Translates both ways between the names of keys and gamepad buttons and their numeric values.
 * Keyboard lookups treat a single printable character as its own code and search kNamedKeys for
 * the rest; gamepad lookups use a name's position in kGamepadButtons. Names are lower-cased before
 * the search, so the table entries must be written in lower case. An unknown name gives nothing,
 * while an unknown number still gives a text that contains it.
 */
#include "key_names.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

// SDL2 gives keys without a character the value of their scancode with bit 30 set.
constexpr std::int32_t scancode_key(std::int32_t scancode) {
  // Scancode 58 becomes 0x4000003A, the value keycode::function_key(1) gives for F1.
  return scancode | 0x40000000;
}

// Where two names share a code, the first one is what name_for_keycode shows: 13 reads "Return"
// because "return" stands before "enter". The array size must equal the number of entries, since a
// leftover element would be an empty name with code 0, which an empty key name would then match.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 50> kNamedKeys{{
    {"space", 0x20},
    {"return", 13},
    {"enter", 13},
    {"escape", 27},
    {"tab", 9},
    {"backspace", 8},
    {"delete", 127},
    {"up", scancode_key(82)},
    {"down", scancode_key(81)},
    {"left", scancode_key(80)},
    {"right", scancode_key(79)},
    {"insert", scancode_key(73)},
    {"home", scancode_key(74)},
    {"pageup", scancode_key(75)},
    {"end", scancode_key(77)},
    {"pagedown", scancode_key(78)},
    {"left ctrl", scancode_key(224)},
    {"left shift", scancode_key(225)},
    {"left alt", scancode_key(226)},
    {"right ctrl", scancode_key(228)},
    {"right shift", scancode_key(229)},
    {"right alt", scancode_key(230)},
    {"keypad /", scancode_key(84)},
    {"keypad *", scancode_key(85)},
    {"keypad -", scancode_key(86)},
    {"keypad +", scancode_key(87)},
    {"keypad enter", scancode_key(88)},
    {"keypad 1", scancode_key(89)},
    {"keypad 2", scancode_key(90)},
    {"keypad 3", scancode_key(91)},
    {"keypad 4", scancode_key(92)},
    {"keypad 5", scancode_key(93)},
    {"keypad 6", scancode_key(94)},
    {"keypad 7", scancode_key(95)},
    {"keypad 8", scancode_key(96)},
    {"keypad 9", scancode_key(97)},
    {"keypad 0", scancode_key(98)},
    {"keypad .", scancode_key(99)},
    {"f10", scancode_key(67)},
    {"f11", scancode_key(68)},
    {"f12", scancode_key(69)},
    {"f1", scancode_key(58)},
    {"f2", scancode_key(59)},
    {"f3", scancode_key(60)},
    {"f4", scancode_key(61)},
    {"f5", scancode_key(62)},
    {"f6", scancode_key(63)},
    {"f7", scancode_key(64)},
    {"f8", scancode_key(65)},
    {"f9", scancode_key(66)},
}};

// The index is the button's value, so the order must not change: "dpup" sits at 11, the same as
// controller_button::kDpadUp.
constexpr std::array<std::string_view, 15> kGamepadButtons{"a",
                                                           "b",
                                                           "x",
                                                           "y",
                                                           "back",
                                                           "guide",
                                                           "start",
                                                           "leftstick",
                                                           "rightstick",
                                                           "leftshoulder",
                                                           "rightshoulder",
                                                           "dpup",
                                                           "dpdown",
                                                           "dpleft",
                                                           "dpright"};

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char may hold for bytes above 0x7F.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <std::size_t N>
std::optional<std::int32_t> find_key(
    const std::array<std::pair<std::string_view, std::int32_t>, N>& table, std::string_view name) {
  for (const auto& [n, code] : table) {
    if (n == name) return code;
  }
  return std::nullopt;
}

template <std::size_t N>
std::optional<std::string> find_name(
    const std::array<std::pair<std::string_view, std::int32_t>, N>& table, std::int32_t code) {
  for (const auto& [n, c] : table) {
    if (c == code) return std::string(n);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> keycode_for_name(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    // Printable characters are their own keycodes; letters are the lower-case ones.
    if (c > 0x20 && c < 0x7F) return static_cast<std::int32_t>(std::tolower(c));
    // A blank on its own is refused here; that key is spelled "space".
    return std::nullopt;
  }
  const std::string key = lower(name);
  return find_key(kNamedKeys, key);
}

std::string name_for_keycode(std::int32_t keycode) {
  // Space (0x20) and delete (0x7F) lie just outside this range and get their table names.
  if (keycode > 0x20 && keycode < 0x7F) {
    return std::string(1, static_cast<char>(std::toupper(keycode)));
  }
  std::optional<std::string> name = find_name(kNamedKeys, keycode);
  // Scancode 101 is not in the table, so its code reads "key 1073741925".
  if (!name) return "key " + std::to_string(keycode);
  std::string& text = *name;
  // "f3" -> "F3", "left shift" -> "Left shift": enough for a message.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::optional<int> gamepad_button_for_name(std::string_view name) {
  const std::string key = lower(name);
  for (std::size_t i = 0; i < kGamepadButtons.size(); ++i) {
    if (kGamepadButtons[i] == key) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string gamepad_button_name(int button) {
  // Values outside the table, -1 included, get a numbered text instead of an array access: 15
  // gives "button 15".
  if (button >= 0 && static_cast<std::size_t>(button) < kGamepadButtons.size())
    return std::string(kGamepadButtons[button]);
  return "button " + std::to_string(button);
}
