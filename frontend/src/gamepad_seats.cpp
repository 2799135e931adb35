/*
 * Assigns connected gamepads to player seats and answers which player a pad plays for. connect
 * asks free_seat for a seat in order of preference, then records the pad's GUID and instance id
 * there. disconnect clears only the instance id, so the remembered GUID can bring a pad of the
 * same model back to that seat.
 */
#include "gamepad_seats.h"

#include <algorithm>

GamepadSeats::GamepadSeats(const Settings& settings) {
  for (int p = 0; p < kMaxPlayers; ++p) seats_[p].pin = settings.players[p].pinned_gamepad;
}

std::optional<int> GamepadSeats::free_seat(const GamepadInfo& pad) const {
  auto empty = [](const Seat& s) { return s.instance_id < 0; };
  // A pinned seat is kept for its pad; the pad's own earlier seat comes next; then a seat
  // nobody has used; then one whose pad is away.
  for (int p = 0; p < kMaxPlayers; ++p) {
    const Seat& s = seats_[p];
    if (!s.pin.empty() && (s.pin == pad.name || s.pin == pad.guid)) return p;
  }
  for (int p = 0; p < kMaxPlayers; ++p) {
    const Seat& s = seats_[p];
    if (empty(s) && s.pin.empty() && !s.guid.empty() && s.guid == pad.guid) return p;
  }
  for (int p = 0; p < kMaxPlayers; ++p) {
    const Seat& s = seats_[p];
    if (empty(s) && s.pin.empty() && s.guid.empty()) return p;
  }
  for (int p = 0; p < kMaxPlayers; ++p) {
    const Seat& s = seats_[p];
    if (empty(s) && s.pin.empty()) return p;
  }
  return std::nullopt;
}

int GamepadSeats::connect(const GamepadInfo& pad) {
  std::optional<int> seat = free_seat(pad);
  // Extra pads share player index 0, the value player_of also falls back to for an id found in no
  // seat.
  if (!seat) {
    extra_.push_back(pad.instance_id);
    return 0;
  }
  seats_[*seat].guid = pad.guid;
  seats_[*seat].instance_id = pad.instance_id;
  return *seat;
}

void GamepadSeats::disconnect(int instance_id) {
  for (Seat& s : seats_) {
    if (s.instance_id == instance_id) s.instance_id = -1;
  }
  std::erase(extra_, instance_id);
}

int GamepadSeats::player_of(int instance_id) const {
  for (int p = 0; p < kMaxPlayers; ++p) {
    if (seats_[p].instance_id == instance_id) return p;
  }
  return 0;
}
