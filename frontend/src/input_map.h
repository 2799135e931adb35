#pragma once
#include <cstdint>

#include "key_action.h"

// SDL2's keycode, controller-button and axis values, kept here as plain numbers so the maps
// need no SDL header.
namespace keycode {
inline constexpr std::int32_t kBackspace = 8;
inline constexpr std::int32_t kTab = 9;
inline constexpr std::int32_t kReturn = 13;
inline constexpr std::int32_t kEscape = 27;
inline constexpr std::int32_t kSpace = 0x20;
inline constexpr std::int32_t k0 = 0x30;
inline constexpr std::int32_t k1 = 0x31;
inline constexpr std::int32_t k9 = 0x39;
inline constexpr std::int32_t kA = 0x61;
inline constexpr std::int32_t kE = 0x65;
inline constexpr std::int32_t kM = 0x6D;
inline constexpr std::int32_t kR = 0x72;
inline constexpr std::int32_t kS = 0x73;
inline constexpr std::int32_t kW = 0x77;
inline constexpr std::int32_t kF12 = 0x40000045;
inline constexpr std::int32_t kRight = 0x4000004F;
inline constexpr std::int32_t kLeft = 0x40000050;
inline constexpr std::int32_t kDown = 0x40000051;
inline constexpr std::int32_t kUp = 0x40000052;
// F1 to F12 (n = 1..12).
constexpr std::int32_t function_key(int n) {
  return 0x40000000 | (57 + n);
}
}  // namespace keycode

namespace controller_button {
inline constexpr int kA = 0;
inline constexpr int kB = 1;
inline constexpr int kX = 2;
inline constexpr int kY = 3;
inline constexpr int kBack = 4;
inline constexpr int kGuide = 5;
inline constexpr int kStart = 6;
inline constexpr int kLeftShoulder = 9;
inline constexpr int kDpadUp = 11;
inline constexpr int kDpadDown = 12;
inline constexpr int kDpadLeft = 13;
inline constexpr int kDpadRight = 14;
}  // namespace controller_button

namespace controller_axis {
inline constexpr int kLeftX = 0;
inline constexpr int kLeftY = 1;
inline constexpr int kRightX = 2;
}  // namespace controller_axis

// The left stick's effect on the button byte: outside the dead zone it sets one direction
// (without clearing the opposite one); inside it clears both. Other axes change nothing.
std::uint8_t apply_stick_axis(std::uint8_t buttons, int axis, std::int16_t value);
