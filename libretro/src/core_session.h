#pragma once
#include <libretro.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "bus/console.h"
#include "common/result.h"
#include "core_options.h"
#include "fixed_size_state.h"
#include "host.h"
#include "joypads.h"
#include "memory_regions.h"
#include "picture.h"
#include "sound.h"

// One loaded game: the console and what the front end is handed of it each frame.
class CoreSession {
 public:
  // Opens the game the front end names: its bytes when it passes them, else the file at its
  // path; an image or a zip archive either way. The reason on failure.
  static Result<std::unique_ptr<CoreSession>> open(const Host& host, const retro_game_info& game);

  // Reads the joypads, runs the console to the next picture, hands over picture and sound.
  void run_frame(const Host& host);
  void reset() { cpu_->reset(); }
  // The cheats applied to what the game reads from now on (an empty list for none).
  void set_cheats(std::vector<Cheat> cheats) { cpu_->set_cheats(std::move(cheats)); }

  retro_system_av_info av_info() const;
  unsigned region() const;

  std::size_t state_size() const { return state_.size(); }
  bool save_state(const Host& host, void* data, std::size_t size);
  bool load_state(const Host& host, const void* data, std::size_t size);
  MemoryRegion memory(unsigned id) { return memory_region(*cpu_, id); }

 private:
  CoreSession(const Host& host, std::unique_ptr<Cpu> cpu);
  // Takes new option values; a new picture height is announced to the front end.
  void apply_options(const Host& host, const CoreOptions& options);
  void apply_sprite_limit();
  void apply_palette(const Host& host);

  std::unique_ptr<Cpu> cpu_;
  CoreOptions options_;
  Picture picture_;
  Sound sound_;
  FixedSizeState state_;
  bool jam_reported_ = false;
};
