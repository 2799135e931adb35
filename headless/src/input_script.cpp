/*
 * Turns button script text into a list of per-frame changes. The parser cuts the text into lines,
 * takes the frame number off the front, then folds each player's letters into one button byte. The
 * first bad line ends the parse with its line number, so no partial list is returned. Entries keep
 * the script's order, which InputPlayer relies on when it walks them forwards.
 */
#include "input_script.h"

#include <charconv>
#include <string>

namespace {

// Controller report order: A, B, Select, Start, Up, Down, Left, Right.
int button_bit(char c) {
  switch (c) {
    case 'A': return 0;
    case 'B': return 1;
    case 's': return 2;
    case 'S': return 3;
    case 'U': return 4;
    case 'D': return 5;
    case 'L': return 6;
    case 'R': return 7;
    default: return -1;
  }
}

std::string_view trim(std::string_view s) {
  // Dropping '\r' lets scripts with CRLF line ends parse.
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

Result<std::vector<InputChange>> parse_input_script(std::string_view text) {
  std::vector<InputChange> changes;
  size_t line_no = 0;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    // A last line without a newline is still parsed; emptying text then ends the loop.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++line_no;
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      return Result<std::vector<InputChange>>::failure("input script line " +
                                                       std::to_string(line_no) + ": " + why);
    };
    size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return fail("expected \"FRAME BUTTONS\"");
    std::string_view frame_text = line.substr(0, space);
    std::string_view columns = trim(line.substr(space));
    InputChange change;
    auto [end, err] =
        std::from_chars(frame_text.data(), frame_text.data() + frame_text.size(), change.frame);
    // The number must fill the field: "12x" stops at the x and is refused.
    if (err != std::errc() || end != frame_text.data() + frame_text.size())
      return fail("bad frame number");
    // Equal frames pass; InputPlayer then settles on the later line.
    if (!changes.empty() && change.frame < changes.back().frame)
      return fail("frames must not go backwards");
    for (int player = 0; !columns.empty(); ++player) {
      if (player == 4) return fail("at most four players' columns");
      const size_t end_of_column = columns.find_first_of(" \t");
      const std::string_view column = columns.substr(0, end_of_column);
      columns = end_of_column == std::string_view::npos ? std::string_view()
                                                        : trim(columns.substr(end_of_column));
      // For "10 A - R", player 1 gets 0x01, player 2 stays 0 and player 3 gets 0x80.
      uint8_t& buttons = player == 0 ? change.buttons : change.others[player - 1];
      if (column == "-") continue;
      for (char c : column) {
        int bit = button_bit(c);
        if (bit < 0) {
          std::string why = "unknown button '";
          why += c;
          why += '\'';
          return fail(why);
        }
        buttons |= uint8_t(1u << bit);
      }
    }
    changes.push_back(change);
  }
  return changes;
}
