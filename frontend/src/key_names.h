#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The names a settings file uses for keyboard keys and gamepad buttons, and the SDL2 values
// they stand for (kept as plain numbers, like the input maps, so no SDL header is needed).
//
// Keys: a letter, digit or punctuation character stands for itself ("S", "9", ","); the others
// are named as SDL2 names them ("Space", "Return", "Escape", "Tab", "Backspace", "Up", "Down",
// "Left", "Right", "F1" to "F12", "Insert", "Delete", "Home", "End", "PageUp", "PageDown",
// "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt", "Keypad 0"
// to "Keypad 9", "Keypad Enter", "Keypad +", "Keypad -", "Keypad *", "Keypad /", "Keypad .").
// Case does not matter.
std::optional<std::int32_t> keycode_for_name(std::string_view name);
// The name a message shows for a keycode ("F3", "S").
std::string name_for_keycode(std::int32_t keycode);

// Gamepad buttons by SDL2's names: "a", "b", "x", "y", "back", "guide", "start", "leftstick",
// "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
std::optional<int> gamepad_button_for_name(std::string_view name);
// The name of a gamepad button, as the settings file writes it ("a", "dpup").
std::string gamepad_button_name(int button);
