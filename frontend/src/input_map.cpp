/*
 * Turns left-stick positions into direction bits of a button byte, leaving the other bits as they
 * were.
 */
#include "input_map.h"

namespace {

// Signed 16-bit axis values; -10000..10000 inclusive is the dead zone.
constexpr int kDeadZone = 10000;

std::uint8_t apply_pair(std::uint8_t buttons, std::int16_t value, std::uint8_t negative,
                        std::uint8_t positive) {
  // The limits are strict: 10001 sets the positive direction, while 10000 falls through and
  // releases both.
  if (value > kDeadZone) return buttons | positive;
  if (value < -kDeadZone) return buttons | negative;
  return buttons & static_cast<std::uint8_t>(~(negative | positive));
}

}  // namespace

std::uint8_t apply_stick_axis(std::uint8_t buttons, int axis, std::int16_t value) {
  switch (axis) {
    case controller_axis::kLeftX: return apply_pair(buttons, value, pad::kLeft, pad::kRight);
    case controller_axis::kLeftY: return apply_pair(buttons, value, pad::kUp, pad::kDown);
    default: return buttons;
  }
}
