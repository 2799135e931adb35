#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"

// A button script: from frame `frame` on (counted from 0), player 1 holds `buttons` and players
// 2 to 4 hold `others` (ports 2, then 3 and 4 behind a four-player adapter).
struct InputChange {
  uint64_t frame = 0;
  uint8_t buttons = 0;
  std::array<uint8_t, 3> others{};
};

// A script holds a line per change of the buttons: an hour of play changing them on every frame
// is about 3 MB. Longer files (or a device such as /dev/zero) are refused unread.
inline constexpr size_t kMaxInputScriptBytes = size_t{16} << 20;

// Parses lines "FRAME BUTTONS [BUTTONS2 [BUTTONS3 [BUTTONS4]]]", one column per player; BUTTONS
// is a string of A B s S U D L R, or "-" for none; a missing column holds nothing. Blank lines
// and lines starting with '#' are skipped. Changes must come in frame order.
Result<std::vector<InputChange>> parse_input_script(std::string_view text);

// Walks a parsed script frame by frame.
class InputPlayer {
 public:
  explicit InputPlayer(std::vector<InputChange> changes) : changes_(std::move(changes)) {}
  // Player 1's button byte for a frame; frames must be asked for in increasing order.
  uint8_t buttons_for(uint64_t frame) { return state_for(frame).buttons; }
  // Every player's buttons for a frame.
  const InputChange& state_for(uint64_t frame) {
    while (next_ < changes_.size() && changes_[next_].frame <= frame) {
      current_ = changes_[next_];
      ++next_;
    }
    return current_;
  }

 private:
  std::vector<InputChange> changes_;
  size_t next_ = 0;
  InputChange current_;
};
