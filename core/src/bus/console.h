#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "common/accuracy.h"
#include "common/result.h"
#include "cpu/cpu.h"

enum class ControllerPort : uint8_t { One, Two };

// What a console playing an NSF music file shows of it.
struct NsfTrackInfo {
  std::string title;
  std::string artist;
  std::string copyright;
  int songs = 1;
  int song = 1;  // 1-based
};

// What a front end may choose when a console powers up, besides the image.
struct PowerUpOptions {
  // Runs the game as if its header named this television system (NTSC, PAL or Dendy).
  std::optional<CartTiming> timing;
  // The console's own behaviour where it differs from the simpler default rules.
  Accuracy accuracy = Accuracy::Default;
};

// The console object: the CPU, owning the bus and everything on it. The front ends hold it
// through these few operations.
class Cpu : public BasicCpu<Bus> {
 public:
  // The empty console: an empty cartridge, never stepped; it exists so that the front end has a
  // console before any image is loaded.
  Cpu();
  // Power-up from the bytes of a game image, or the reason the image was refused.
  static Result<Cpu> create(std::span<const uint8_t> image, const PowerUpOptions& options = {});

  // Steps the CPU until the PPU has completed a picture. Returns the jam text if the CPU hit a
  // JAM opcode (then, and on every later call, nothing runs).
  std::optional<std::string> run_until_frame();
  // Like run_until_frame, calling before_step(*this) ahead of every step, DMA steps included
  // (dma_pending tells them apart). For tracing.
  template <class F>
  std::optional<std::string> run_until_frame_observed(F&& before_step) {
    while (!bus.ppu.frame_ready.take()) {
      before_step(static_cast<const Cpu&>(*this));
      if (step() == StepResult::Jammed) [[unlikely]] {
        bus.catch_up();
        return std::string(kJamMessage);
      }
    }
    // The front end looks at the samples, the picture and the state next.
    bus.catch_up();
    return std::nullopt;
  }
  // One step, with the jam text on a jam.
  std::optional<std::string> step_checked();
  // Whether the next step is a DMC sample fetch or a sprite-DMA byte rather than an instruction.
  bool dma_pending() const { return bus.dma_pending(); }
  void reset();
  // Brings the PPU, APU and board up to the CPU's time; done by run_until_frame and reset, and
  // needed before anything outside the bus reads or changes them (a state save, a test).
  void catch_up();
  float frames_per_second() const;
  std::vector<float> take_samples();
  // A copy of PRG-RAM, or of the board's own EEPROM, when the cartridge keeps it on a battery.
  std::optional<std::vector<uint8_t>> battery_ram() const;
  // Fills PRG-RAM (or the EEPROM) from the bytes of a battery file. The memory keeps the size the
  // cartridge was built with: a short file fills its start and leaves the rest as it is, a long one
  // is cut. The one exception is a 1 KB file of an iNES image whose byte 8 is 1: earlier releases
  // gave such a game 1 KB of PRG-RAM mirrored over $6000-$7FFF, so the file is repeated over it.
  void set_battery_ram(std::span<const uint8_t> bytes);
  // Becomes a console decoded from a save state, keeping this console's ROM contents; the
  // state must be of this game (check_same_cartridge).
  void load_state(Cpu&& loaded);
  // The last picture: 256 x 240 pixels of red, green, blue, alpha.
  std::span<const uint8_t> frame_bytes() const;
  // The colours the PPU draws with from now on: the master palette or a palette file's, per
  // emphasis set (Frame::ColorTable). Not part of a save state: a loaded state keeps them.
  void set_colors(const Frame::ColorTable& colors) {
    bus.catch_up();
    bus.ppu.set_colors(colors);
  }

  // The default rules or the hardware's own (common/accuracy.h). Not part of a save state: a loaded
  // state keeps the console's choice.
  Accuracy accuracy() const { return bus.accuracy(); }
  void set_accuracy(Accuracy a) {
    bus.catch_up();
    bus.set_accuracy(a);
  }

  // The button byte of a controller port: bit 0 A, B, Select, Start, Up, Down, Left, bit 7 Right.
  uint8_t buttons(ControllerPort port) const;
  void set_buttons(ControllerPort port, uint8_t buttons);
  // How many in-range sprites the PPU keeps per line: 8 as the hardware does, or 255.
  uint8_t sprite_limit() const { return bus.ppu.oam_sprite_limit; }
  void set_sprite_limit(uint8_t limit) {
    bus.catch_up();
    bus.ppu.oam_sprite_limit = limit;
  }
  // A byte of CPU memory as a read would give it, with none of a read's side effects: for the
  // test-ROM protocols, which look at work RAM and PRG-RAM. Registers give 0.
  uint8_t peek(uint16_t addr) { return bus.peek(addr); }

  // The music file's texts and songs when the console plays an NSF; nothing for a game.
  std::optional<NsfTrackInfo> nsf_info() const;
  // Starts song `track` (1-based) of the music file from the beginning; false (and nothing
  // changes) for a game or a track outside 1..songs.
  bool select_track(int track);
  // The adapter or Zapper on the controller ports and players 3 and 4's buttons; the Zapper's
  // aim and trigger. Not part of a save state: a loaded state keeps them.
  PortDevices& port_devices() { return bus.devices; }
  // The cheats applied to CPU reads from now on (none: an empty list); kept across loads.
  void set_cheats(std::vector<Cheat> cheats) { bus.set_cheats(std::move(cheats)); }

 private:
  explicit Cpu(std::unique_ptr<Cart> cart);
};
