// The libretro entry points. The interface is a set of free functions over one core per loaded
// library, so this file holds that one core: the front end's callbacks and the game, if any.
// Every function here only forwards to the session.
#include <libretro.h>

#include <memory>

#include "cheat_list.h"
#include "core_options.h"
#include "core_session.h"
#include "host.h"
#include "joypads.h"

namespace {

struct LoadedCore {
  Host host;
  std::unique_ptr<CoreSession> session;
  CheatList cheats;  // the front end's list, applied to each game it loads
};

void apply_cheats(LoadedCore& c) {
  if (c.session) c.session->set_cheats(c.cheats.active());
}

LoadedCore& core() {
  static LoadedCore instance;
  return instance;
}

}  // namespace

extern "C" {

RETRO_API void retro_set_environment(retro_environment_t cb) {
  Host& host = core().host;
  host.environment = cb;
  retro_log_callback log{};
  host.log_printf = host.ask(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
  declare_options(host);
  declare_joypads(host);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) {
  core().host.video_refresh = cb;
}
// Sound goes in batches only.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) {
  core().host.audio_sample_batch = cb;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) {
  core().host.input_poll = cb;
}
RETRO_API void retro_set_input_state(retro_input_state_t cb) {
  core().host.input_state = cb;
}

RETRO_API void retro_init(void) {}
// The callbacks stay (a front end may init again without setting them anew); the game and the
// player's port choices go.
RETRO_API void retro_deinit(void) {
  core().session.reset();
  core().host.port_devices = Host{}.port_devices;
}
RETRO_API unsigned retro_api_version(void) {
  return RETRO_API_VERSION;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = retro_system_info{};
  info->library_name = "VARN";
  info->library_version = VARN_VERSION;
  info->valid_extensions = "nes|nsf|zip";
  // The core opens the file itself, through the same opener as the desktop program, so a zip
  // archive is judged by its contents; a front end that passes the bytes anyway is served too.
  info->need_fullpath = true;
  info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  if (core().session) *info = core().session->av_info();
}

RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
  plug_device(core().host, port, device);
}

RETRO_API void retro_reset(void) {
  if (core().session) core().session->reset();
}
RETRO_API void retro_run(void) {
  if (core().session) core().session->run_frame(core().host);
}

RETRO_API size_t retro_serialize_size(void) {
  return core().session ? core().session->state_size() : 0;
}
RETRO_API bool retro_serialize(void* data, size_t size) {
  return core().session && core().session->save_state(core().host, data, size);
}
RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return core().session && core().session->load_state(core().host, data, size);
}

// Game Genie and raw codes ("ADDR:VALUE[:COMPARE]"), several to an entry joined by '+'; a code
// that is not one is reported in the log and left out.
RETRO_API void retro_cheat_reset(void) {
  core().cheats.clear();
  apply_cheats(core());
}
RETRO_API void retro_cheat_set(unsigned index, bool enabled, const char* code) {
  LoadedCore& c = core();
  for (const std::string& refused : c.cheats.set(index, enabled, code ? code : "")) {
    c.host.log(RETRO_LOG_WARN, "cheat " + std::to_string(index) + " left out: " + refused);
  }
  apply_cheats(c);
}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  LoadedCore& c = core();
  c.session.reset();
  if (game == nullptr) return false;
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!c.host.ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    c.host.log(RETRO_LOG_ERROR, "the front end does not take XRGB8888 pictures");
    return false;
  }
  auto opened = CoreSession::open(c.host, *game);
  if (!opened) {
    c.host.log(RETRO_LOG_ERROR, opened.error());
    return false;
  }
  c.session = std::move(opened).value();
  apply_cheats(c);
  return true;
}
// No special content kinds (such as a disk system's BIOS with its disk) are offered.
RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) {
  return false;
}
// A front end sets the cheats of each game after loading it.
RETRO_API void retro_unload_game(void) {
  core().session.reset();
  core().cheats.clear();
}

RETRO_API unsigned retro_get_region(void) {
  return core().session ? core().session->region() : RETRO_REGION_NTSC;
}

RETRO_API void* retro_get_memory_data(unsigned id) {
  return core().session ? core().session->memory(id).data : nullptr;
}
RETRO_API size_t retro_get_memory_size(unsigned id) {
  return core().session ? core().session->memory(id).size : 0;
}

}  // extern "C"
