/*
 * Checks that the default bindings turn SDL's key and controller button numbers into the intended
 * actions, and that stick movement turns into direction bits. The two lookup helpers build
 * bindings from the default settings and reduce the answer to one action or none, which the
 * table-driven tests compare with SDL's own constants. The stick test needs no bindings: it passes
 * a button byte and an axis value to apply_stick_axis and compares the byte that comes back.
 */
#include "input_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "bindings.h"
#include "settings.h"

namespace {

using Kind = KeyAction::Kind;

KeyAction button(std::uint8_t mask) {
  return {Kind::Button, mask};
}

// With no settings file each key and button does exactly one thing, or nothing.
std::optional<KeyAction> key_action_for(std::int32_t keycode) {
  const std::vector<KeyAction> actions = Bindings(default_settings()).for_key(keycode);
  // A key bound twice fails the test here but does not stop it; the first action is still returned
  // for the caller's comparison.
  EXPECT_LE(actions.size(), 1u) << "keycode " << keycode;
  if (actions.empty()) return std::nullopt;
  return actions.front();
}

// Takes the same path as the key lookup but through for_button, so a button with two default
// actions is reported here as well.
std::optional<KeyAction> controller_action_for(int button) {
  const std::vector<KeyAction> actions = Bindings(default_settings()).for_button(0, button);
  EXPECT_LE(actions.size(), 1u) << "button " << button;
  if (actions.empty()) return std::nullopt;
  return actions.front();
}

// The maps carry SDL2's numbers without its header; check them against the real constants.
TEST(InputMap, key_map_matches_sdl_keycodes) {
  struct Case {
    SDL_Keycode sdl;
    KeyAction action;
  };
  // Pad buttons carry a mask, while most other actions need only their kind. Slot keys put the
  // slot number in the fourth member, so F1 gives 1 and F10 gives 10.
  const Case cases[] = {
      {SDLK_s, button(pad::kA)},
      {SDLK_a, button(pad::kB)},
      {SDLK_e, button(pad::kSelect)},
      {SDLK_w, button(pad::kStart)},
      {SDLK_UP, button(pad::kUp)},
      {SDLK_DOWN, button(pad::kDown)},
      {SDLK_LEFT, button(pad::kLeft)},
      {SDLK_RIGHT, button(pad::kRight)},
      {SDLK_SPACE, {Kind::TogglePause}},
      {SDLK_r, {Kind::Reset}},
      {SDLK_m, {Kind::ToggleSound}},
      {SDLK_9, {Kind::SaveState}},
      {SDLK_0, {Kind::LoadState}},
      {SDLK_1, {Kind::ToggleSpriteLimit}},
      {SDLK_TAB, {Kind::FastForward}},
      {SDLK_BACKSPACE, {Kind::Rewind}},
      {SDLK_F12, {Kind::Screenshot}},
      {SDLK_RETURN, {Kind::FullScreen}},
      {SDLK_ESCAPE, {Kind::LeaveFullScreen}},
      {SDLK_F1, {Kind::ChooseSlot, 0, 0, 1}},
      {SDLK_F10, {Kind::ChooseSlot, 0, 0, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_action_for(c.sdl), c.action) << "keycode " << c.sdl;
  }
  EXPECT_EQ(keycode::kReturn, SDLK_RETURN);
  // These keys must give no action at all, so a default binding added to one of them makes this
  // loop fail.
  for (SDL_Keycode unmapped : {SDLK_b, SDLK_2, SDLK_F11, SDLK_LSHIFT}) {
    EXPECT_EQ(key_action_for(unmapped), std::nullopt) << "keycode " << unmapped;
  }
}

TEST(InputMap, controller_map_matches_sdl_buttons) {
  struct Case {
    SDL_GameControllerButton sdl;
    KeyAction action;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, button(pad::kA)},
      {SDL_CONTROLLER_BUTTON_B, button(pad::kStart)},
      {SDL_CONTROLLER_BUTTON_X, button(pad::kB)},
      {SDL_CONTROLLER_BUTTON_Y, button(pad::kSelect)},
      {SDL_CONTROLLER_BUTTON_BACK, button(pad::kSelect)},
      {SDL_CONTROLLER_BUTTON_GUIDE, {Kind::TogglePause}},
      {SDL_CONTROLLER_BUTTON_START, button(pad::kStart)},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, button(pad::kUp)},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, button(pad::kDown)},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, button(pad::kLeft)},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, button(pad::kRight)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(controller_action_for(c.sdl), c.action) << "button " << c.sdl;
  }
  // The same check for buttons: the stick clicks and shoulder buttons have no default action.
  for (SDL_GameControllerButton unmapped :
       {SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
    EXPECT_EQ(controller_action_for(unmapped), std::nullopt) << "button " << unmapped;
  }
  EXPECT_EQ(controller_axis::kLeftX, SDL_CONTROLLER_AXIS_LEFTX);
  EXPECT_EQ(controller_axis::kLeftY, SDL_CONTROLLER_AXIS_LEFTY);
}

// A value from -10000 to 10000 counts as centred, and 10001 or -10001 is the first that presses a
// direction.
TEST(InputMap, left_stick_dead_zone_is_inclusive_of_10000) {
  struct Case {
    int axis;
    std::int16_t value;
    std::uint8_t before;
    std::uint8_t after;
  };
  // Bits that are not directions; the rows using them show that moving the stick leaves other held
  // buttons alone.
  constexpr std::uint8_t kHeld = pad::kA | pad::kStart;
  // A centred value clears both directions of its own axis only: X at -10000 turns Right and Up
  // into Up. A push adds its direction without clearing the opposite one, so X at 32767 with Left
  // held gives Left and Right together. On the Y axis positive means down. The last three rows use
  // other axes, which must return the byte unchanged even at 0.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 10001, kHeld, kHeld | pad::kRight},
      {SDL_CONTROLLER_AXIS_LEFTX, -10001, kHeld, kHeld | pad::kLeft},
      {SDL_CONTROLLER_AXIS_LEFTX, 10000, kHeld | pad::kLeft | pad::kRight, kHeld},
      {SDL_CONTROLLER_AXIS_LEFTX, -10000, pad::kRight | pad::kUp, pad::kUp},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, pad::kLeft, pad::kLeft | pad::kRight},
      {SDL_CONTROLLER_AXIS_LEFTY, 10001, 0, pad::kDown},
      {SDL_CONTROLLER_AXIS_LEFTY, -10001, 0, pad::kUp},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, pad::kDown, pad::kDown | pad::kUp},
      {SDL_CONTROLLER_AXIS_LEFTY, 10000, pad::kUp | pad::kDown | pad::kLeft, pad::kLeft},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, pad::kA, pad::kA},
      {SDL_CONTROLLER_AXIS_RIGHTY, 0, pad::kUp, pad::kUp},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, pad::kLeft, pad::kLeft},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_stick_axis(c.before, c.axis, c.value), c.after)
        << "axis " << c.axis << " value " << c.value;
  }
}

}  // namespace
