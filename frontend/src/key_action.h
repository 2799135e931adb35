#pragma once
#include <cstdint>

// What a key or a controller button does.
struct KeyAction {
  enum class Kind : std::uint8_t {
    Button,  // mask bits are held in buttons1 while the key is down
    TogglePause,
    Reset,
    ToggleSound,
    SaveState,
    LoadState,
    ToggleSpriteLimit,
    FastForward,  // held: the game runs unpaced
    Rewind,       // held: the game steps back through its recent past
    Screenshot,
  };
  Kind kind;
  std::uint8_t mask = 0;  // Button only

  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// Controller-port bits in the order the port shifts them out.
namespace pad {
inline constexpr std::uint8_t kA = 0x01;
inline constexpr std::uint8_t kB = 0x02;
inline constexpr std::uint8_t kSelect = 0x04;
inline constexpr std::uint8_t kStart = 0x08;
inline constexpr std::uint8_t kUp = 0x10;
inline constexpr std::uint8_t kDown = 0x20;
inline constexpr std::uint8_t kLeft = 0x40;
inline constexpr std::uint8_t kRight = 0x80;
}  // namespace pad
