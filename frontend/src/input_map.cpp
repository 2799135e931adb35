/*
 * Looks up keys and controller buttons in two fixed tables and turns left-stick movement into
 * direction bits. A lookup yields a KeyAction for the caller to carry out, whereas the stick
 * function returns a changed button byte directly. No state is kept here, so the caller passes the
 * current byte in and stores the result.
 */
#include "input_map.h"

#include <array>
#include <utility>

namespace {

using Kind = KeyAction::Kind;

constexpr KeyAction button(std::uint8_t mask) {
  return {Kind::Button, mask};
}

// The count must match the rows: too many rows fail to compile, while too few leave zeroed entries
// that map code 0 to a Button with an empty mask.
constexpr std::array<std::pair<std::int32_t, KeyAction>, 17> kKeyMap{{
    {keycode::kS, button(pad::kA)},
    {keycode::kA, button(pad::kB)},
    {keycode::kE, button(pad::kSelect)},
    {keycode::kW, button(pad::kStart)},
    {keycode::kUp, button(pad::kUp)},
    {keycode::kDown, button(pad::kDown)},
    {keycode::kLeft, button(pad::kLeft)},
    {keycode::kRight, button(pad::kRight)},
    {keycode::kSpace, {Kind::TogglePause}},
    {keycode::kR, {Kind::Reset}},
    {keycode::kM, {Kind::ToggleSound}},
    {keycode::k9, {Kind::SaveState}},
    {keycode::k0, {Kind::LoadState}},
    {keycode::k1, {Kind::ToggleSpriteLimit}},
    {keycode::kTab, {Kind::FastForward}},
    {keycode::kBackspace, {Kind::Rewind}},
    {keycode::kF12, {Kind::Screenshot}},
}};

// B and Start both give Start, Y and Back both give Select: the pad's face buttons sit where
// a player expects the console's B and A.
constexpr std::array<std::pair<int, KeyAction>, 11> kControllerMap{{
    {controller_button::kA, button(pad::kA)},
    {controller_button::kB, button(pad::kStart)},
    {controller_button::kX, button(pad::kB)},
    {controller_button::kY, button(pad::kSelect)},
    {controller_button::kBack, button(pad::kSelect)},
    {controller_button::kGuide, {Kind::TogglePause}},
    {controller_button::kStart, button(pad::kStart)},
    {controller_button::kDpadUp, button(pad::kUp)},
    {controller_button::kDpadDown, button(pad::kDown)},
    {controller_button::kDpadLeft, button(pad::kLeft)},
    {controller_button::kDpadRight, button(pad::kRight)},
}};

// Scans in order and the first match wins; a key without a row gives nothing.
template <class Key, std::size_t N>
std::optional<KeyAction> find(const std::array<std::pair<Key, KeyAction>, N>& map, Key key) {
  for (const auto& [k, action] : map) {
    if (k == key) return action;
  }
  return std::nullopt;
}

// Signed 16-bit axis values; -10000..10000 inclusive is the dead zone.
constexpr int kDeadZone = 10000;

std::uint8_t apply_pair(std::uint8_t buttons, std::int16_t value, std::uint8_t negative,
                        std::uint8_t positive) {
  // The limit itself still counts as centred: 10000 falls through to the clearing below, 10001
  // sets the positive direction.
  if (value > kDeadZone) return buttons | positive;
  if (value < -kDeadZone) return buttons | negative;
  // Clears both directions whichever input set them and leaves the rest: 0x41 (Left and A) on the
  // X axis is masked with 0x3F and becomes 0x01.
  return buttons & static_cast<std::uint8_t>(~(negative | positive));
}

}  // namespace

std::optional<KeyAction> key_action_for(std::int32_t keycode) {
  return find(kKeyMap, keycode);
}

std::optional<KeyAction> controller_action_for(int button) {
  return find(kControllerMap, button);
}

std::uint8_t apply_stick_axis(std::uint8_t buttons, int axis, std::int16_t value) {
  switch (axis) {
    case controller_axis::kLeftX: return apply_pair(buttons, value, pad::kLeft, pad::kRight);
    // SDL's Y axis grows downwards, so the negative side is Up.
    case controller_axis::kLeftY: return apply_pair(buttons, value, pad::kUp, pad::kDown);
    default: return buttons;
  }
}
