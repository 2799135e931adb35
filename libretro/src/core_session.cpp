#include "core_session.h"

#include <span>
#include <string>

#include "image/game_image.h"
#include "image/open_console.h"

namespace {

constexpr uint8_t kHardwareSpriteLimit = 8;
constexpr uint8_t kNoSpriteLimit = 255;

// The console from the front end's content: the bytes in memory go through the same choice
// between archive entry and plain image as a file does.
Result<std::unique_ptr<Cpu>> open_content(const retro_game_info& game) {
  using Opened = Result<std::unique_ptr<Cpu>>;
  if (game.data == nullptr) {
    if (game.path == nullptr) return Opened::failure("the front end gave neither bytes nor a path");
    return open_console(game.path);
  }
  auto bytes = std::span(static_cast<const uint8_t*>(game.data), game.size);
  auto created = Cpu::create(game_image_from_bytes(bytes));
  if (!created) return Opened::failure(created.error());
  return std::make_unique<Cpu>(std::move(created).value());
}

}  // namespace

Result<std::unique_ptr<CoreSession>> CoreSession::open(const Host& host,
                                                       const retro_game_info& game) {
  auto cpu = open_content(game);
  if (!cpu) return Result<std::unique_ptr<CoreSession>>::failure(cpu.error());
  return std::unique_ptr<CoreSession>(new CoreSession(host, std::move(cpu).value()));
}

CoreSession::CoreSession(const Host& host, std::unique_ptr<Cpu> cpu)
    : cpu_(std::move(cpu)), options_(read_options(host)), state_(*cpu_) {
  apply_sprite_limit();
  picture_.convert(cpu_->frame_bytes(), options_.overscan);
  declare_memory_map(host, *cpu_);
}

void CoreSession::apply_options(const Host& host, const CoreOptions& options) {
  const bool new_shape = options.overscan != options_.overscan;
  options_ = options;
  apply_sprite_limit();
  if (new_shape) {
    retro_game_geometry geometry = picture_geometry(options.overscan);
    host.ask(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
  }
}

void CoreSession::apply_sprite_limit() {
  cpu_->set_sprite_limit(options_.sprite_limit == SpriteLimit::Eight ? kHardwareSpriteLimit
                                                                     : kNoSpriteLimit);
}

void CoreSession::run_frame(const Host& host) {
  if (options_changed(host)) apply_options(host, read_options(host));
  if (host.input_poll != nullptr) host.input_poll();
  for (unsigned port = 0; port < kControllerPorts; ++port) {
    cpu_->set_buttons(port == 0 ? ControllerPort::One : ControllerPort::Two,
                      read_joypad(host, port));
  }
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

unsigned CoreSession::region() const {
  const CartTiming timing = cpu_->bus.checked_cart().header.timing;
  return timing == CartTiming::PAL || timing == CartTiming::Dendy ? RETRO_REGION_PAL
                                                                  : RETRO_REGION_NTSC;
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
