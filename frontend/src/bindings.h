#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "key_action.h"
#include "settings.h"

// The settings' keys and gamepad buttons as lookups from an event to the actions it triggers.
// One key may serve several actions (and several players); each is carried out.
class Bindings {
 public:
  explicit Bindings(const Settings& settings);

  std::vector<KeyAction> for_key(std::int32_t keycode) const;
  // A button of the gamepad that plays for `player` (0..3).
  std::vector<KeyAction> for_button(int player, int button) const;

 private:
  std::vector<std::pair<std::int32_t, KeyAction>> keys_;
  std::vector<std::pair<int, KeyAction>> player_buttons_[kMaxPlayers];
  std::vector<std::pair<int, KeyAction>> hot_buttons_;
};
