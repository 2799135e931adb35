#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings.h"

// A connected gamepad as SDL2 describes it.
struct GamepadInfo {
  int instance_id = -1;  // SDL2's joystick instance id: the events' `which`
  std::string name;
  std::string guid;  // the same for every pad of one model
};

// Which player each gamepad plays for. Pads get players in the order they appear; a pad that
// is unplugged keeps its player free for it, so plugging it back in gives it the same one; a
// pad pinned in the settings (by name or GUID) always gets its player.
class GamepadSeats {
 public:
  explicit GamepadSeats(const Settings& settings);

  // The player (0..3) of a newly connected pad. When every player already has a pad, extra
  // pads play for player 1 as well.
  int connect(const GamepadInfo& pad);
  void disconnect(int instance_id);
  // The player of a connected pad; player 1 for a pad never announced.
  int player_of(int instance_id) const;

 private:
  struct Seat {
    std::string guid;      // the pad that sat here last; empty: never had one
    int instance_id = -1;  // -1: nobody sits here now
    std::string pin;       // from the settings
  };
  std::optional<int> free_seat(const GamepadInfo& pad) const;
  std::array<Seat, kMaxPlayers> seats_;
  // Pads beyond the four seats, all playing for player 1.
  std::vector<int> extra_;
};
