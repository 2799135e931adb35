#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bus/console.h"

// The picture is always 256 x 240 pixels, 4 bytes each (red, green, blue, alpha).
inline constexpr int kFrameWidth = 256;
inline constexpr int kFrameHeight = 240;
inline constexpr std::size_t kFrameBytes = std::size_t{kFrameWidth} * kFrameHeight * 4;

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

 protected:
  Cpu* console_;  // owned by the console-backed emulator; none in a fake
};
