/*
 * Flattens the settings into lists of code and action pairs at construction, then answers each
 * lookup by scanning them. Keys of all players and the hot keys share one list, while pad buttons
 * are held per player, apart from the hot buttons. A code bound more than once yields all its
 * actions, in binding order.
 */
#include "bindings.h"

namespace {

using Kind = KeyAction::Kind;

// Indexed by hot-key number, so the order has to follow HotKey; the assert below checks only the
// count.
constexpr Kind kHotKeyKinds[] = {
    Kind::TogglePause, Kind::Reset,           Kind::ToggleSound,
    Kind::SaveState,   Kind::LoadState,       Kind::ToggleSpriteLimit,
    Kind::FastForward, Kind::Rewind,          Kind::Screenshot,
    Kind::FullScreen,  Kind::LeaveFullScreen,
};
static_assert(std::size(kHotKeyKinds) == static_cast<std::size_t>(HotKey::Slot1));

KeyAction hot_key_action(std::size_t index) {
  if (index < std::size(kHotKeyKinds)) return {kHotKeyKinds[index]};
  // Slots count from 1: eleven kinds come first, so index 11 gives slot 1.
  const auto slot = static_cast<std::uint8_t>(index - std::size(kHotKeyKinds) + 1);
  return {Kind::ChooseSlot, 0, 0, slot};
}

KeyAction pad_action(std::size_t action, int player) {
  const auto p = static_cast<std::uint8_t>(player);
  switch (static_cast<PadAction>(action)) {
    case PadAction::TurboA: return {Kind::Turbo, pad::kA, p};
    case PadAction::TurboB: return {Kind::Turbo, pad::kB, p};
    // The action's number doubles as its bit in the pad mask: action 3 gives 0x08.
    default: return {Kind::Button, static_cast<std::uint8_t>(1u << action), p};
  }
}

template <class Code>
std::vector<KeyAction> matching(const std::vector<std::pair<Code, KeyAction>>& map, Code code,
                                std::vector<KeyAction> out = {}) {
  for (const auto& [c, action] : map) {
    if (c == code) out.push_back(action);
  }
  return out;
}

}  // namespace

Bindings::Bindings(const Settings& settings) {
  for (int player = 0; player < kMaxPlayers; ++player) {
    const PlayerSettings& p = settings.players[player];
    for (std::size_t action = 0; action < kPadActions; ++action) {
      for (std::int32_t key : p.keys[action]) keys_.push_back({key, pad_action(action, player)});
      for (int button : p.buttons[action]) {
        player_buttons_[player].push_back({button, pad_action(action, player)});
      }
    }
  }
  for (std::size_t index = 0; index < kHotKeys; ++index) {
    for (std::int32_t key : settings.hot_keys[index]) keys_.push_back({key, hot_key_action(index)});
    for (int button : settings.hot_buttons[index]) {
      hot_buttons_.push_back({button, hot_key_action(index)});
    }
  }
}

std::vector<KeyAction> Bindings::for_key(std::int32_t keycode) const {
  return matching(keys_, keycode);
}

std::vector<KeyAction> Bindings::for_button(int player, int button) const {
  // An unknown player gets no hot-button actions either.
  if (player < 0 || player >= kMaxPlayers) return {};
  // The player's own matches seed the list, so they precede the hot-button actions.
  return matching(hot_buttons_, button, matching(player_buttons_[player], button));
}
