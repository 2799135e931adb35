#pragma once
#include <libretro.h>

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// A small libretro front end for the tests: loads a core with dlopen, answers its environment
// calls, runs frames and keeps what the core handed over (picture, sound, declarations, log).
// One host at a time: the core's callbacks are plain functions, so they reach the host that
// is alive.
class LibretroHost {
 public:
  // How content is given to the core: its bytes and path, or the path alone.
  enum class Content { Bytes, PathOnly };

  // Loads the core and calls retro_set_environment and retro_init. `options_version` is what
  // the host answers to GET_CORE_OPTIONS_VERSION (0: a front end that knows only SET_VARIABLES).
  explicit LibretroHost(const std::string& core_path, unsigned options_version = 2);
  ~LibretroHost();
  LibretroHost(const LibretroHost&) = delete;
  LibretroHost& operator=(const LibretroHost&) = delete;

  // Empty when the library loaded with every entry point, else what went wrong.
  const std::string& error() const { return error_; }
  // The entry points libretro.h declares that the library lacks.
  const std::vector<std::string>& missing() const { return missing_; }

  bool load_game(const std::string& path, Content content = Content::Bytes);
  // Unloads the game and calls retro_deinit and retro_init, keeping the library loaded (as a
  // front end that reuses a core does).
  void restart();
  void run(unsigned frames);
  void reset();
  std::vector<uint8_t> serialize();
  bool unserialize(std::span<const uint8_t> state);
  std::span<uint8_t> memory(unsigned id);
  retro_system_info system_info();
  retro_system_av_info av_info();
  unsigned region();
  void set_port_device(unsigned port, unsigned device);
  void cheat_reset();
  void cheat_set(unsigned index, bool enabled, const char* code);

  // What the front end answers to GET_VARIABLE; changing it raises the update flag.
  void set_option(const std::string& key, const std::string& value);
  // Joypad buttons (RETRO_DEVICE_ID_JOYPAD_*) held on a port (0-3).
  void hold(unsigned port, std::vector<unsigned> buttons) { held_[port] = std::move(buttons); }
  // A light gun on port 2: where it points in the front end's screen coordinates (-0x7FFF to
  // 0x7FFF across what is shown), off the screen or not, and the trigger.
  struct Aim {
    int16_t x = 0, y = 0;
    bool offscreen = true;
    bool trigger = false;
  };
  void aim(Aim aim) { aim_ = aim; }
  // What the host answers to GET_SYSTEM_DIRECTORY ("" : it does not answer).
  std::string system_folder;
  // The batch callback takes at most this many frames per call (0: all).
  void limit_audio_batch(std::size_t frames) { audio_batch_limit_ = frames; }

  // Kept from the core.
  std::vector<uint32_t> picture;  // the last picture, rows packed (pitch removed)
  unsigned width = 0, height = 0;
  unsigned pictures = 0;                   // video_refresh calls with a picture
  std::vector<int16_t> audio;              // interleaved left, right
  std::vector<std::size_t> audio_per_run;  // stereo frames handed over in each retro_run
  int pixel_format = -1;
  std::vector<retro_input_descriptor> input_descriptors;
  std::vector<std::string> descriptor_names;
  std::vector<retro_memory_descriptor> memory_map;
  bool achievements = false;                                      // SET_SUPPORT_ACHIEVEMENTS
  std::vector<std::string> option_keys;                           // in declaration order
  std::map<std::string, std::vector<std::string>> option_values;  // values, default first
  bool options_v2 = false;  // declared through SET_CORE_OPTIONS_V2
  std::vector<retro_game_geometry> geometry_changes;
  std::vector<std::string> log;

 private:
  friend struct HostCallbacks;
  bool environment(unsigned cmd, void* data);
  template <class F>
  F symbol(const char* name);

  void* library_ = nullptr;
  std::string error_;
  std::vector<std::string> missing_;
  unsigned options_version_;
  bool game_loaded_ = false;
  std::vector<uint8_t> content_;
  std::string content_path_;
  std::map<std::string, std::string> answers_;
  bool options_updated_ = false;
  std::array<std::vector<unsigned>, 4> held_;
  Aim aim_;
  std::size_t audio_batch_limit_ = 0;
  std::size_t audio_this_run_ = 0;

  struct Api {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)();
    void (*deinit)();
    unsigned (*api_version)();
    void (*get_system_info)(retro_system_info*);
    void (*get_system_av_info)(retro_system_av_info*);
    void (*set_controller_port_device)(unsigned, unsigned);
    void (*reset)();
    void (*run)();
    size_t (*serialize_size)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
    void (*cheat_reset)();
    void (*cheat_set)(unsigned, bool, const char*);
    bool (*load_game)(const retro_game_info*);
    bool (*load_game_special)(unsigned, const retro_game_info*, size_t);
    void (*unload_game)();
    unsigned (*get_region)();
    void* (*get_memory_data)(unsigned);
    size_t (*get_memory_size)(unsigned);
  };

 public:
  Api api{};
};
