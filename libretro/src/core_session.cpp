#include "core_session.h"

#include <span>
#include <string>

#include "image/game_image.h"
#include "image/open_console.h"
#include "image/palette_file.h"
#include "image/region.h"

namespace {

constexpr uint8_t kHardwareSpriteLimit = 8;
constexpr uint8_t kNoSpriteLimit = 255;

// The power-up choices the options make: a forced television system, the accuracy rules.
PowerUpOptions power_up(const CoreOptions& options) {
  PowerUpOptions up;
  up.accuracy = options.accuracy;
  switch (options.region) {
    case RegionChoice::FromHeader: break;
    case RegionChoice::Ntsc: up.timing = CartTiming::NTSC; break;
    case RegionChoice::Pal: up.timing = CartTiming::PAL; break;
    case RegionChoice::Dendy: up.timing = CartTiming::Dendy; break;
  }
  return up;
}

// The console from the front end's content: the bytes in memory go through the same choice
// between archive entry and plain image as a file does, and with the region from the header,
// an old iNES image's file name may choose PAL as it does for a file.
Result<std::unique_ptr<Cpu>> open_content(const retro_game_info& game, const CoreOptions& options) {
  using Opened = Result<std::unique_ptr<Cpu>>;
  PowerUpOptions up = power_up(options);
  if (game.data == nullptr) {
    if (game.path == nullptr) return Opened::failure("the front end gave neither bytes nor a path");
    return open_console(game.path, up);
  }
  const std::vector<uint8_t> bytes =
      game_image_from_bytes(std::span(static_cast<const uint8_t*>(game.data), game.size));
  if (!up.timing && game.path != nullptr) {
    const std::string path = game.path;
    up.timing = timing_from_names(bytes, path.substr(path.find_last_of('/') + 1), {});
  }
  auto created = Cpu::create(bytes, up);
  if (!created) return Opened::failure(created.error());
  return std::make_unique<Cpu>(std::move(created).value());
}

}  // namespace

Result<std::unique_ptr<CoreSession>> CoreSession::open(const Host& host,
                                                       const retro_game_info& game) {
  auto cpu = open_content(game, read_options(host));
  if (!cpu) return Result<std::unique_ptr<CoreSession>>::failure(cpu.error());
  return std::unique_ptr<CoreSession>(new CoreSession(host, std::move(cpu).value()));
}

CoreSession::CoreSession(const Host& host, std::unique_ptr<Cpu> cpu)
    : cpu_(std::move(cpu)), options_(read_options(host)), state_(*cpu_) {
  apply_sprite_limit();
  apply_palette(host);
  picture_.convert(cpu_->frame_bytes(), options_.overscan);
  declare_memory_map(host, *cpu_);
}

void CoreSession::apply_options(const Host& host, const CoreOptions& options) {
  const bool new_shape = options.overscan != options_.overscan;
  const bool new_palette = options.palette != options_.palette;
  options_ = options;
  apply_sprite_limit();
  if (cpu_->accuracy() != options_.accuracy) cpu_->set_accuracy(options_.accuracy);
  if (new_palette) apply_palette(host);
  if (new_shape) {
    retro_game_geometry geometry = picture_geometry(options.overscan);
    host.ask(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
  }
}

void CoreSession::apply_sprite_limit() {
  cpu_->set_sprite_limit(options_.sprite_limit == SpriteLimit::Eight ? kHardwareSpriteLimit
                                                                     : kNoSpriteLimit);
}

// The system folder's varn.pal, read each time the option picks it; a missing or damaged file
// is reported in the log and the built-in colours stay.
void CoreSession::apply_palette(const Host& host) {
  Frame::ColorTable colors = Frame::master_colors();
  if (options_.palette == PaletteChoice::SystemFile) {
    const char* folder = nullptr;
    if (!host.ask(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &folder) || folder == nullptr) {
      host.log(RETRO_LOG_WARN, "the front end names no system folder: built-in colours");
    } else if (auto file = load_palette_file(std::string(folder) + "/varn.pal")) {
      colors = file.value();
    } else {
      host.log(RETRO_LOG_WARN, "varn.pal: " + file.error() + ": built-in colours");
    }
  }
  cpu_->set_colors(colors);
}

void CoreSession::run_frame(const Host& host) {
  if (options_changed(host)) apply_options(host, read_options(host));
  if (host.input_poll != nullptr) host.input_poll();
  cpu_->set_buttons(ControllerPort::One, read_joypad(host, 0));
  cpu_->set_buttons(ControllerPort::Two, read_joypad(host, 1));
  PortDevices& devices = cpu_->port_devices();
  devices.adapter =
      options_.four_players == FourPlayers::FourScore ? PortDevices::Adapter::FourScore
      : options_.four_players == FourPlayers::Famicom ? PortDevices::Adapter::FamicomFourPlayers
                                                      : PortDevices::Adapter::None;
  devices.buttons3 = read_joypad(host, 2);
  devices.buttons4 = read_joypad(host, 3);
  const unsigned top_line = options_.overscan == Overscan::Crop ? Picture::kCroppedLines : 0;
  read_zapper(host, top_line, Picture::kFullHeight - 2 * top_line, devices);
  // A jammed console runs no more: the last picture stays and the sound is silent.
  if (auto jam = cpu_->run_until_frame(); jam && !jam_reported_) {
    host.log(RETRO_LOG_ERROR, *jam);
    jam_reported_ = true;
  }
  sound_.play(cpu_->take_samples(), host);
  picture_.convert(cpu_->frame_bytes(), options_.overscan);
  if (host.video_refresh != nullptr) {
    host.video_refresh(picture_.pixels(), Picture::kWidth, picture_.height(), Picture::pitch());
  }
}

retro_system_av_info CoreSession::av_info() const {
  retro_system_av_info info{};
  info.geometry = picture_geometry(options_.overscan);
  info.timing.fps = cpu_->frames_per_second();
  info.timing.sample_rate = Sound::kSampleRate;
  return info;
}

// The front end's two regions by frame rate: PAL and Dendy consoles both run at 50 frames.
unsigned CoreSession::region() const {
  return cpu_->frames_per_second() < 55.0f ? RETRO_REGION_PAL : RETRO_REGION_NTSC;
}

bool CoreSession::save_state(const Host& host, void* data, std::size_t size) {
  if (data == nullptr) return false;
  if (auto failure = state_.save(*cpu_, std::span(static_cast<uint8_t*>(data), size))) {
    host.log(RETRO_LOG_ERROR, "Couldn't save the state: " + *failure);
    return false;
  }
  return true;
}

bool CoreSession::load_state(const Host& host, const void* data, std::size_t size) {
  if (data == nullptr) return false;
  auto bytes = std::span(static_cast<const uint8_t*>(data), size);
  if (auto failure = FixedSizeState::load(*cpu_, bytes)) {
    host.log(RETRO_LOG_ERROR, "Couldn't deserialize emu: " + *failure);
    return false;
  }
  // The sprite limit is saved with the machine; the player's setting stays in force.
  apply_sprite_limit();
  jam_reported_ = false;
  return true;
}
