#pragma once
#include <cstdint>

// A keyboard or controller event, reduced to what the input handling looks at.
struct InputEvent {
  enum class Kind : std::uint8_t {
    KeyDown,
    KeyUp,
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxis,
    ControllerAdded,
  };
  Kind kind;
  // Keycode, controller button, axis, or the device index of an added controller.
  std::int32_t code = 0;
  std::int16_t axis_value = 0;  // ControllerAxis only
  // KeyDown only: sent again by the keyboard's auto-repeat while the key is held.
  bool repeat = false;
};
