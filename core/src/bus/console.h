#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "common/result.h"
#include "cpu/cpu.h"

// The console object: the CPU, owning the bus and everything on it. The front ends hold it
// through these few operations, plus the controller byte `bus.joypad.buttons1` and the PPU's
// sprite limit `bus.ppu.oam_sprite_limit`.
class Cpu : public BasicCpu<Bus> {
 public:
  // The empty console: an empty cartridge, never stepped; it exists so that the front end has a
  // console before any image is loaded.
  Cpu();
  // Power-up from the bytes of a game image, or the reason the image was refused.
  static Result<Cpu> create(std::span<const uint8_t> image);

  // Steps the CPU until the PPU has completed a picture. Returns the jam text if the CPU hit a
  // JAM opcode (then, and on every later call, nothing runs).
  std::optional<std::string> run_until_frame();
  // One step, with the jam text on a jam.
  std::optional<std::string> step_checked();
  void reset();
  // Brings the PPU, APU and board up to the CPU's time; done by run_until_frame and reset, and
  // needed before anything outside the bus reads or changes them (a state save, a test).
  void catch_up();
  float frames_per_second() const;
  std::vector<float> take_samples();
  // A copy of PRG-RAM when the cartridge keeps it on a battery.
  std::optional<std::vector<uint8_t>> battery_ram() const;
  // Makes the bytes the cartridge's PRG-RAM, whatever their length.
  void set_battery_ram(std::vector<uint8_t> bytes);
  // Becomes a console decoded from a save state, keeping this console's ROM contents.
  void load_state(Cpu&& loaded);
  // The last picture: 256 x 240 pixels of red, green, blue, alpha.
  std::span<const uint8_t> frame_bytes() const;

 private:
  explicit Cpu(std::unique_ptr<Cart> cart);
};
