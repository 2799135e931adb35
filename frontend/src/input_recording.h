#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "settings.h"

// The players' buttons from a moment on, in the lines varn-headless --input reads: one line per
// frame whose buttons differ from the frame before, "FRAME P1 P2 P3 P4", frames counted from
// the moment the recording started (where its save state was taken).
class InputRecording {
 public:
  // dir/Game.nes at 2024-03-05 14:07:09 gives dir/Game-20240305-140709 (without extension).
  static std::string base_path(const std::string& game_path, const std::tm& local_time);

  // Opens `path` for writing; the reason when it cannot.
  std::optional<std::string> start(const std::string& path);
  bool active() const { return out_.is_open(); }
  const std::string& path() const { return path_; }
  // The buttons the coming frame runs with.
  void frame(const std::array<std::uint8_t, kMaxPlayers>& buttons);
  // Closes the file; the reason when it could not be completed.
  std::optional<std::string> stop();

  // "AB--" style text of a button byte as the script reads it ("-" for none).
  static std::string buttons_text(std::uint8_t buttons);

 private:
  std::ofstream out_;
  std::string path_;
  std::uint64_t frame_ = 0;
  std::array<std::uint8_t, kMaxPlayers> last_{};
};
