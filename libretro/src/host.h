#pragma once
#include <libretro.h>

#include <array>
#include <string_view>

// The front end's side of the libretro interface: the callbacks it registered and its log. A
// front end may register them in any order before the first frame; an unset one is skipped.
struct Host {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video_refresh = nullptr;
  retro_audio_sample_batch_t audio_sample_batch = nullptr;
  retro_input_poll_t input_poll = nullptr;
  retro_input_state_t input_state = nullptr;
  retro_log_printf_t log_printf = nullptr;
  // What the player plugged into the controller ports (1 and 2 on the console, 3 and 4 through
  // the four-player adapter); the front end may say so before or after a game is loaded.
  std::array<unsigned, 4> port_devices{RETRO_DEVICE_JOYPAD, RETRO_DEVICE_JOYPAD,
                                       RETRO_DEVICE_JOYPAD, RETRO_DEVICE_JOYPAD};

  // Asks the front end; false when it does not know the command or no environment is set.
  bool ask(unsigned command, void* data) const {
    return environment != nullptr && environment(command, data);
  }
  // One line in the front end's log, or on standard error when it offers none.
  void log(retro_log_level level, std::string_view text) const;
};
