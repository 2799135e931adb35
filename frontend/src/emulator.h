#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bus/cheats.h"
#include "bus/console.h"
#include "frame/frame.h"

// The picture is always 256 x 240 pixels, 4 bytes each (red, green, blue, alpha).
inline constexpr int kFrameWidth = 256;
inline constexpr int kFrameHeight = 240;
inline constexpr std::size_t kFrameBytes = std::size_t{kFrameWidth} * kFrameHeight * 4;

// What the window shows of a music file (an NSF) instead of a picture.
struct MusicInfo {
  std::string title;
  std::string artist;
  std::string copyright;
  int songs = 1;
  int song = 1;  // 1-based
};

// What is plugged into the controller ports besides controllers 1 and 2.
enum class PortAdapter : std::uint8_t { None, FourScore, FamicomFourPlayers };
struct PortSetup {
  PortAdapter adapter = PortAdapter::None;  // players 3 and 4
  bool zapper = false;                      // a Zapper on port 2 in place of controller 2
  friend bool operator==(const PortSetup&, const PortSetup&) = default;
};

// The console as the desktop program sees it: just the operations the loop, the input handling
// and the battery / save-state files need. The console's own operations forward to the console
// here, so a new one is written in bus/console.h and here; a test's fake passes no console and
// overrides the operations its test asks for. The file operations need the state library and
// are the console-backed emulator's (open_emulator.cpp).
class Emulator {
 public:
  explicit Emulator(Cpu* console = nullptr) : console_(console) {}
  virtual ~Emulator() = default;

  // Runs until the next complete picture. The error text when the CPU jammed.
  virtual std::optional<std::string> run_frame() { return console_->run_until_frame(); }
  virtual void reset() { console_->reset(); }
  virtual float frames_per_second() const { return console_->frames_per_second(); }
  // The samples produced since the last call; leaves the console's list empty.
  virtual std::vector<float> take_samples() { return console_->take_samples(); }
  // kFrameBytes bytes, rows top to bottom.
  virtual std::span<const std::uint8_t> frame_rgba() const { return console_->frame_bytes(); }

  // The controller-port-1 button byte (bit 0 A ... bit 7 Right).
  virtual std::uint8_t buttons1() const { return console_->buttons(ControllerPort::One); }
  virtual void set_buttons1(std::uint8_t buttons) {
    console_->set_buttons(ControllerPort::One, buttons);
  }
  // How many sprites the PPU keeps per line: 8 like the hardware, or 255.
  virtual std::uint8_t sprite_limit() const { return console_->sprite_limit(); }
  virtual void set_sprite_limit(std::uint8_t limit) { console_->set_sprite_limit(limit); }
  // The default rules or the console's own (open bus, dummy reads, NMI and DMA timing); kept
  // across state loads and rewinds.
  virtual Accuracy accuracy() const { return console_->accuracy(); }
  virtual void set_accuracy(Accuracy accuracy) { console_->set_accuracy(accuracy); }

  // Battery-backed cartridge RAM; nothing when the cartridge has no battery.
  virtual std::optional<std::vector<std::uint8_t>> battery_ram() const {
    return console_->battery_ram();
  }
  virtual void set_battery_ram(std::vector<std::uint8_t> bytes) {
    console_->set_battery_ram(std::move(bytes));
  }
  // Writes the whole machine to the save-state file at `path`, replacing an earlier one only
  // once the new one is complete; on failure the line to report.
  virtual std::optional<std::string> save_state(const std::string& path) = 0;
  // Reads the save-state file and becomes that console; on failure the line to report, and
  // the console is unchanged.
  virtual std::optional<std::string> load_state(const std::string& path) = 0;

  // The whole machine in memory, for rewinding: `out` is replaced by the encoded state (its
  // buffer reused); the encoder's text on failure.
  virtual std::optional<std::string> snapshot(std::vector<std::uint8_t>& out) = 0;
  // Becomes the machine of a snapshot taken from this same game; on failure the decoder's text,
  // and the console is unchanged.
  virtual std::optional<std::string> restore(std::span<const std::uint8_t> snapshot) = 0;

  // The music file's texts and song when the console plays one; nothing for a game.
  virtual std::optional<MusicInfo> music_info() const { return std::nullopt; }
  // Starts song `track` (1-based) of the music file from its beginning; false for a game or a
  // track outside 1..songs.
  virtual bool select_track(int track) {
    (void)track;
    return false;
  }
  // Players 1 to 4 (0..3): the buttons of controller ports 1 and 2, and of players 3 and 4
  // behind a four-player adapter.
  virtual std::uint8_t player_buttons(int player) const = 0;
  virtual void set_player_buttons(int player, std::uint8_t buttons) = 0;
  virtual void set_port_setup(PortSetup setup) = 0;
  // The Zapper's aim in picture pixels (off the picture: -1) and its trigger.
  virtual void set_zapper(int x, int y, bool trigger) = 0;
  // The NES 2.0 header's default expansion device (0 when the header does not say).
  virtual std::uint8_t expansion_device() const = 0;
  virtual void set_cheats(std::vector<Cheat> cheats) = 0;
  // The colours the picture is drawn with from now on (kept across state loads).
  virtual void set_colors(const Frame::ColorTable& colors) = 0;
  // Shows each frame from this many frames ahead (0-2) with the same buttons, then puts the
  // game back to its own frame: a press shows that many frames sooner.
  virtual void set_run_ahead(unsigned frames) { (void)frames; }

 protected:
  Cpu* console_;  // owned by the console-backed emulator; none in a fake
};
