#pragma once
#include <cstdint>

// A keyboard, controller or mouse event, reduced to what the input handling looks at.
struct InputEvent {
  enum class Kind : std::uint8_t {
    KeyDown,
    KeyUp,
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxis,
    ControllerAdded,
    ControllerRemoved,
    MouseMotion,  // x, y: the pointer in picture pixels
    MouseButtonDown,
    MouseButtonUp,
  };
  Kind kind;
  // Keycode, controller button, axis, the device index of an added controller, or the mouse
  // button (1 left).
  std::int32_t code = 0;
  std::int16_t axis_value = 0;  // ControllerAxis only
  // KeyDown only: sent again by the keyboard's auto-repeat while the key is held.
  bool repeat = false;
  // Controller events but ControllerAdded: the controller's instance id.
  std::int32_t device = 0;
  std::int32_t x = 0;  // mouse events
  std::int32_t y = 0;
};
