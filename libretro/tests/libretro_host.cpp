/*
 * Loads a libretro core as a shared library, registers static callbacks with it and records what
 * comes back through them. The core calls plain C functions, which find the host through one
 * global pointer, so that pointer must be set before the core first gets a callback. Control
 * alternates: a host method calls into the core, and the core calls back during that call to
 * deliver pictures and sound or ask for input and options. Content is loaded before frames are
 * run, and teardown unloads the game, deinitialises the core and closes the library, in that
 * order.
 */
#include "libretro_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
// Set by the constructor once every entry point is resolved, and cleared by the destructor. The
// callbacks dereference it without a check.
LibretroHost* g_active = nullptr;
}  // namespace

// The C callbacks the core calls, forwarding to the live host.
struct HostCallbacks {
  static bool environment(unsigned cmd, void* data) { return g_active->environment(cmd, data); }

  static void video(const void* data, unsigned width, unsigned height, size_t pitch) {
    LibretroHost& h = *g_active;
    if (data == nullptr) return;  // a repeated picture
    h.width = width;
    h.height = height;
    h.picture.resize(std::size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
      // The pitch counts bytes, so the row address is computed on a byte pointer before the cast
      // to 32-bit pixels. With width 256 and pitch 1,088, row 2 is read from byte 2,176 and stored
      // at index 512.
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data) + y * pitch);
      std::copy(row, row + width, h.picture.begin() + std::ptrdiff_t(y) * width);
    }
    ++h.pictures;
  }

  static void audio_sample(int16_t left, int16_t right) {
    g_active->audio.push_back(left);
    g_active->audio.push_back(right);
    // Counts stereo frames, not samples: two values are appended but the count grows by one, the
    // same unit audio_batch uses.
    ++g_active->audio_this_run_;
  }

  static size_t audio_batch(const int16_t* data, size_t frames) {
    LibretroHost& h = *g_active;
    // The return value tells the core how much was taken. With a limit of 100 and 735 frames
    // offered, 200 samples are stored and 100 is returned; the remaining 635 frames arrive only if
    // the core offers them again.
    if (h.audio_batch_limit_ != 0) frames = std::min(frames, h.audio_batch_limit_);
    h.audio.insert(h.audio.end(), data, data + 2 * frames);
    h.audio_this_run_ += frames;
    return frames;
  }

  // Nothing to sample here: input_state reads held_ and aim_ directly, and they change only
  // between calls into the core.
  static void input_poll() {}

  static int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id) {
    if (index != 0) return 0;
    // Ports count from zero, so this is the second one. The light gun is answered before the
    // joypad check below, which returns 0 for every other device.
    if (port == 1 && device == RETRO_DEVICE_LIGHTGUN) {
      const LibretroHost::Aim& a = g_active->aim_;
      switch (id) {
        case RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X: return a.x;
        case RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y: return a.y;
        case RETRO_DEVICE_ID_LIGHTGUN_IS_OFFSCREEN: return a.offscreen ? 1 : 0;
        case RETRO_DEVICE_ID_LIGHTGUN_TRIGGER: return a.trigger ? 1 : 0;
        default: return 0;
      }
    }
    // The range test comes first because held_ has four entries and is indexed right after.
    if (port >= g_active->held_.size() || device != RETRO_DEVICE_JOYPAD) return 0;
    const auto& held = g_active->held_[port];
    return std::find(held.begin(), held.end(), id) != held.end() ? 1 : 0;
  }

  static void log(retro_log_level, const char* fmt, ...) {
    char line[1024];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 1,023 characters plus the terminator.
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    g_active->log.emplace_back(line);
  }
};

template <class F>
F LibretroHost::symbol(const char* name) {
  void* found = dlsym(library_, name);
  // A missing name is recorded and the lookup goes on, so one pass collects all of them.
  if (found == nullptr) missing_.emplace_back(name);
  return reinterpret_cast<F>(found);
}

LibretroHost::LibretroHost(const std::string& core_path, unsigned options_version)
    : options_version_(options_version) {
  // RTLD_NOW makes unresolved references fail here instead of at a later call; RTLD_LOCAL keeps
  // the core's symbols from resolving those of libraries loaded afterwards.
  library_ = dlopen(core_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    error_ = dlerror();
    return;
  }
// The field's own type picks the template argument, so the pointer type is written only in Api.
#define VARN_ENTRY(field, name) api.field = symbol<decltype(api.field)>(name)
  VARN_ENTRY(set_environment, "retro_set_environment");
  VARN_ENTRY(set_video_refresh, "retro_set_video_refresh");
  VARN_ENTRY(set_audio_sample, "retro_set_audio_sample");
  VARN_ENTRY(set_audio_sample_batch, "retro_set_audio_sample_batch");
  VARN_ENTRY(set_input_poll, "retro_set_input_poll");
  VARN_ENTRY(set_input_state, "retro_set_input_state");
  VARN_ENTRY(init, "retro_init");
  VARN_ENTRY(deinit, "retro_deinit");
  VARN_ENTRY(api_version, "retro_api_version");
  VARN_ENTRY(get_system_info, "retro_get_system_info");
  VARN_ENTRY(get_system_av_info, "retro_get_system_av_info");
  VARN_ENTRY(set_controller_port_device, "retro_set_controller_port_device");
  VARN_ENTRY(reset, "retro_reset");
  VARN_ENTRY(run, "retro_run");
  VARN_ENTRY(serialize_size, "retro_serialize_size");
  VARN_ENTRY(serialize, "retro_serialize");
  VARN_ENTRY(unserialize, "retro_unserialize");
  VARN_ENTRY(cheat_reset, "retro_cheat_reset");
  VARN_ENTRY(cheat_set, "retro_cheat_set");
  VARN_ENTRY(load_game, "retro_load_game");
  VARN_ENTRY(load_game_special, "retro_load_game_special");
  VARN_ENTRY(unload_game, "retro_unload_game");
  VARN_ENTRY(get_region, "retro_get_region");
  VARN_ENTRY(get_memory_data, "retro_get_memory_data");
  VARN_ENTRY(get_memory_size, "retro_get_memory_size");
#undef VARN_ENTRY
  // Returns before any core function is called. The non-empty error_ later tells the destructor
  // that there is nothing to deinitialise.
  if (!missing_.empty()) {
    error_ = "the core lacks " + missing_.front();
    return;
  }
  // Must come before set_environment, since a core may call the environment callback from inside
  // it.
  g_active = this;
  api.set_environment(&HostCallbacks::environment);
  api.set_video_refresh(&HostCallbacks::video);
  api.set_audio_sample(&HostCallbacks::audio_sample);
  api.set_audio_sample_batch(&HostCallbacks::audio_batch);
  api.set_input_poll(&HostCallbacks::input_poll);
  api.set_input_state(&HostCallbacks::input_state);
  api.init();
}

LibretroHost::~LibretroHost() {
  if (library_ == nullptr) return;
  // An empty error_ means init was called. g_active is still set here, so the core can log or
  // query while it shuts down.
  if (error_.empty()) {
    if (game_loaded_) api.unload_game();
    api.deinit();
  }
  dlclose(library_);
  g_active = nullptr;
}

bool LibretroHost::environment(unsigned cmd, void* data) {
  switch (cmd) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = &HostCallbacks::log;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      pixel_format = *static_cast<const retro_pixel_format*>(data);
      return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      *static_cast<unsigned*>(data) = options_version_;
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
      // Refusing leaves the core to declare its options another way; SET_VARIABLES is the other
      // form accepted here.
      if (options_version_ < 2) return false;
      options_v2 = true;
      const auto* options = static_cast<const retro_core_options_v2*>(data);
      for (const auto* d = options->definitions; d->key != nullptr; ++d) {
        option_keys.emplace_back(d->key);
        auto& values = option_values[d->key];
        values.emplace_back(d->default_value);
        for (const auto* v = d->values; v->value != nullptr; ++v) {
          // The default is already at the front, so it is skipped when the list repeats it:
          // default "show" with values "show", "crop" gives {"show", "crop"}.
          if (v->value != values.front()) values.emplace_back(v->value);
        }
      }
      return true;
    }
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      // "Description; default|other|..."
      for (const auto* v = static_cast<const retro_variable*>(data); v->key != nullptr; ++v) {
        option_keys.emplace_back(v->key);
        std::string text = v->value;
        auto& values = option_values[v->key];
        std::size_t at = text.find("; ");
        if (at == std::string::npos) continue;
        // For "Overscan; show|crop" the separator is at 8, so from starts at 10; the bar at 14
        // yields "show", then from is 15 and the rest, "crop", ends the loop.
        for (std::size_t from = at + 2;;) {
          std::size_t bar = text.find('|', from);
          values.push_back(text.substr(from, bar == std::string::npos ? bar : bar - from));
          if (bar == std::string::npos) break;
          from = bar + 1;
        }
      }
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* var = static_cast<retro_variable*>(data);
      auto found = answers_.find(var->key);
      // The pointer refers to the string inside answers_, so it holds until set_option changes
      // that key.
      var->value = found == answers_.end() ? nullptr : found->second.c_str();
      return found != answers_.end();
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = options_updated_;
      // Reading clears the flag, so several changes made between two queries are reported once.
      options_updated_ = false;
      return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      input_descriptors.clear();
      descriptor_names.clear();
      for (const auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d) {
        // The copied descriptor still points at the core's text; descriptor_names keeps copies of
        // its own.
        input_descriptors.push_back(*d);
        descriptor_names.emplace_back(d->description);
      }
      return true;
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS: {
      const auto* map = static_cast<const retro_memory_map*>(data);
      // Only the descriptors are copied. Their ptr fields still refer to the core's memory, which
      // lets a test read live state through them.
      memory_map.assign(map->descriptors, map->descriptors + map->num_descriptors);
      return true;
    }
    case RETRO_ENVIRONMENT_SET_SUPPORT_ACHIEVEMENTS:
      achievements = *static_cast<const bool*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
      geometry_changes.push_back(*static_cast<const retro_game_geometry*>(data));
      return true;
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO: return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
      if (system_folder.empty()) return false;
      *static_cast<const char**>(data) = system_folder.c_str();
      return true;
    default: return false;
  }
}

bool LibretroHost::load_game(const std::string& path, Content content) {
  // Kept in a member so that the pointer given to the core stays valid after this call; content_
  // does the same for the bytes.
  content_path_ = path;
  retro_game_info info{};
  info.path = content_path_.c_str();
  if (content == Content::Bytes) {
    std::ifstream in(path, std::ios::binary);
    content_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info.data = content_.data();
    info.size = content_.size();
  }
  game_loaded_ = api.load_game(&info);
  return game_loaded_;
}

void LibretroHost::restart() {
  // The game goes before deinit. Callbacks are not registered again, and load_game must be called
  // before the next run.
  if (game_loaded_) api.unload_game();
  game_loaded_ = false;
  api.deinit();
  api.init();
}

void LibretroHost::run(unsigned frames) {
  for (unsigned i = 0; i < frames; ++i) {
    // Zeroed before each run because both audio callbacks add to it while the core runs.
    audio_this_run_ = 0;
    api.run();
    audio_per_run.push_back(audio_this_run_);
  }
}

void LibretroHost::reset() {
  api.reset();
}

std::vector<uint8_t> LibretroHost::serialize() {
  std::vector<uint8_t> state(api.serialize_size());
  // An empty vector signals that the core refused to save.
  if (!api.serialize(state.data(), state.size())) state.clear();
  return state;
}

bool LibretroHost::unserialize(std::span<const uint8_t> state) {
  return api.unserialize(state.data(), state.size());
}

std::span<uint8_t> LibretroHost::memory(unsigned id) {
  // A view of the core's own memory, not a copy: writes through it reach the core.
  return {static_cast<uint8_t*>(api.get_memory_data(id)), api.get_memory_size(id)};
}

retro_system_info LibretroHost::system_info() {
  retro_system_info info{};
  api.get_system_info(&info);
  return info;
}

retro_system_av_info LibretroHost::av_info() {
  retro_system_av_info info{};
  api.get_system_av_info(&info);
  return info;
}

unsigned LibretroHost::region() {
  return api.get_region();
}
void LibretroHost::set_port_device(unsigned port, unsigned device) {
  api.set_controller_port_device(port, device);
}
void LibretroHost::cheat_reset() {
  api.cheat_reset();
}
void LibretroHost::cheat_set(unsigned index, bool enabled, const char* code) {
  api.cheat_set(index, enabled, code);
}

void LibretroHost::set_option(const std::string& key, const std::string& value) {
  // Only stored here; the core sees it when it next asks for the variable.
  answers_[key] = value;
  options_updated_ = true;
}
