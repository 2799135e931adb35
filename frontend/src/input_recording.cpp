/*
 * Writes the players' buttons to a text script, one line for each change. start resets the frame
 * counter and the remembered buttons, frame is then called once per frame and counts even those it
 * writes no line for, and stop reports a failed write. With player 1 holding A from frame 2 on,
 * the lines are "0 - - - -" and "2 A - - -".
 */
#include "input_recording.h"

#include <cstdio>

std::string InputRecording::base_path(const std::string& game_path, const std::tm& t) {
  const std::size_t slash = game_path.find_last_of('/');
  const std::size_t dot = game_path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "dir.v1/game" keeps its whole path.
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? game_path.substr(0, dot)
                               : game_path;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return stem + stamp;
}

std::optional<std::string> InputRecording::start(const std::string& path) {
  // An open stream cannot be opened again, so an earlier recording is closed first.
  out_.close();
  out_.open(path, std::ios::trunc);
  if (!out_) return "Couldn't record the input: cannot write " + path;
  path_ = path;
  frame_ = 0;
  last_ = {};
  out_ << "# FRAME P1 P2 P3 P4, from the state saved with this recording\n";
  return std::nullopt;
}

std::string InputRecording::buttons_text(std::uint8_t buttons) {
  static constexpr char kLetters[] = "ABsSUDLR";  // bit 0 A ... bit 7 Right
  std::string text;
  // 0x81 gives "AR".
  for (int bit = 0; bit < 8; ++bit)
    if ((buttons >> bit & 1) != 0) text += kLetters[bit];
  return text.empty() ? "-" : text;
}

void InputRecording::frame(const std::array<std::uint8_t, kMaxPlayers>& buttons) {
  if (!active()) return;
  // Frame 0 is always written, so the script says the buttons held at the start.
  if (frame_ == 0 || buttons != last_) {
    out_ << frame_;
    for (const std::uint8_t b : buttons) out_ << ' ' << buttons_text(b);
    out_ << '\n';
    last_ = buttons;
  }
  ++frame_;
}

std::optional<std::string> InputRecording::stop() {
  if (!active()) return std::nullopt;
  out_.flush();
  const bool good = static_cast<bool>(out_);
  out_.close();
  if (!good) return "Couldn't record the input: writing " + path_ + " failed";
  return std::nullopt;
}
