#pragma once
#include <cstdint>

// What a key or a controller button does.
struct KeyAction {
  enum class Kind : std::uint8_t {
    Button,  // mask bits are held in the player's button byte while the key is down
    Turbo,   // held: the mask bits are pressed and released at the turbo rate
    TogglePause,
    Reset,
    ToggleSound,
    SaveState,
    LoadState,
    ToggleSpriteLimit,
    FastForward,  // held: the game runs unpaced
    Rewind,       // held: the game steps back through its recent past
    Screenshot,
    FullScreen,       // full screen on / off
    LeaveFullScreen,  // back to a window; never into full screen
    ChooseSlot,       // the save-state slot the save and load keys use
  };
  Kind kind;
  std::uint8_t mask = 0;    // Button, Turbo
  std::uint8_t player = 0;  // Button, Turbo: 0 for player 1 ... 3 for player 4
  std::uint8_t slot = 0;    // ChooseSlot: 1..10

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
