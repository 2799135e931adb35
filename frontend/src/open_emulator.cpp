#include "open_emulator.h"

#include <memory>
#include <utility>

#include "bus/console.h"
#include "image/game_image.h"
#include "image/open_console.h"
#include "image/region.h"
#include "persist/run_ahead.h"
#include "persist/snapshot.h"
#include "persist/state_file.h"

namespace {

// The desktop program's view of the console object: the console's own operations forward in
// Emulator itself; the file and snapshot operations go through the state library.
class ConsoleEmulator final : public Emulator {
 public:
  explicit ConsoleEmulator(std::unique_ptr<Cpu> cpu, std::uint8_t expansion_device = 0)
      : Emulator(cpu.get()), cpu_(std::move(cpu)), expansion_device_(expansion_device) {}

  // With run-ahead the frame runs through the look-ahead, whose picture and sound the player
  // gets; a reset, a load or a restore shows the console's own picture until the next frame.
  std::optional<std::string> run_frame() override {
    if (!ahead_) return cpu_->run_until_frame();
    auto jam = ahead_->run_frame(*cpu_);
    ahead_fresh_ = !jam;
    ahead_samples_ = ahead_->samples();
    return jam;
  }
  std::vector<float> take_samples() override {
    if (!ahead_) return cpu_->take_samples();
    cpu_->take_samples();  // what the console made since: its own frames' sound is not played
    return std::exchange(ahead_samples_, {});
  }
  std::span<const std::uint8_t> frame_rgba() const override {
    return ahead_ && ahead_fresh_ ? ahead_->picture() : cpu_->frame_bytes();
  }
  void reset() override {
    ahead_fresh_ = false;
    cpu_->reset();
  }
  void set_run_ahead(unsigned frames) override {
    if (frames == 0) {
      ahead_.reset();
    } else if (!ahead_ || ahead_->frames() != frames) {
      ahead_.emplace(frames);
    }
    ahead_fresh_ = false;
  }

  std::optional<std::string> save_state(const std::string& path) override {
    return save_state_file(*cpu_, path);
  }
  std::optional<std::string> load_state(const std::string& path) override {
    ahead_fresh_ = false;
    return load_state_file(*cpu_, path);
  }
  std::optional<std::string> snapshot(std::vector<std::uint8_t>& out) override {
    return encode_snapshot(*cpu_, out);
  }
  std::optional<std::string> restore(std::span<const std::uint8_t> snapshot) override {
    ahead_fresh_ = false;
    return restore_snapshot(*cpu_, snapshot);
  }
  std::optional<MusicInfo> music_info() const override {
    auto info = cpu_->nsf_info();
    if (!info) return std::nullopt;
    return MusicInfo{info->title, info->artist, info->copyright, info->songs, info->song};
  }
  bool select_track(int track) override { return cpu_->select_track(track); }

  std::uint8_t player_buttons(int player) const override {
    switch (player) {
      case 0: return cpu_->buttons(ControllerPort::One);
      case 1: return cpu_->buttons(ControllerPort::Two);
      case 2: return cpu_->port_devices().buttons3;
      default: return cpu_->port_devices().buttons4;
    }
  }
  void set_player_buttons(int player, std::uint8_t buttons) override {
    switch (player) {
      case 0: cpu_->set_buttons(ControllerPort::One, buttons); break;
      case 1: cpu_->set_buttons(ControllerPort::Two, buttons); break;
      case 2: cpu_->port_devices().buttons3 = buttons; break;
      default: cpu_->port_devices().buttons4 = buttons; break;
    }
  }
  void set_port_setup(PortSetup setup) override {
    PortDevices& d = cpu_->port_devices();
    d.adapter = setup.adapter == PortAdapter::FourScore ? PortDevices::Adapter::FourScore
                : setup.adapter == PortAdapter::FamicomFourPlayers
                    ? PortDevices::Adapter::FamicomFourPlayers
                    : PortDevices::Adapter::None;
    d.zapper = setup.zapper;
  }
  void set_zapper(int x, int y, bool trigger) override {
    PortDevices& d = cpu_->port_devices();
    d.zapper_x = static_cast<std::int16_t>(x);
    d.zapper_y = static_cast<std::int16_t>(y);
    d.zapper_trigger = trigger;
  }
  std::uint8_t expansion_device() const override { return expansion_device_; }
  void set_cheats(std::vector<Cheat> cheats) override { cpu_->set_cheats(std::move(cheats)); }
  void set_colors(const Frame::ColorTable& colors) override { cpu_->set_colors(colors); }

 private:
  std::unique_ptr<Cpu> cpu_;
  std::uint8_t expansion_device_;
  std::optional<RunAhead> ahead_;
  bool ahead_fresh_ = false;  // the look-ahead's picture belongs to the last frame run
  std::vector<float> ahead_samples_;
};

}  // namespace

std::uint8_t nes2_expansion_device(std::span<const std::uint8_t> image) {
  if (image.size() < 16 || (image[7] & 0x0C) != 0x08) return 0;
  return image[15] & 0x3F;
}

EmulatorResult open_emulator(const std::string& path, const PowerUpOptions& options, Pipes pipes) {
  auto image = open_named_game_image(path, pipes);
  if (!image) return EmulatorResult::failure(image.error());
  const std::vector<std::uint8_t>& bytes = image.value().bytes;
  // The player's region setting, or for Auto what an old iNES image's names say.
  PowerUpOptions power_up = options;
  if (!power_up.timing) {
    power_up.timing = timing_from_names(bytes, image.value().file_name, image.value().entry_name);
  }
  auto cpu = Cpu::create(bytes, power_up);
  if (!cpu) {
    // Only the archive's first entry is tried: say which one was refused.
    if (const std::string& entry = image.value().entry_name; !entry.empty()) {
      return EmulatorResult::failure("its first entry " + entry + ": " + cpu.error());
    }
    return EmulatorResult::failure(cpu.error());
  }
  return std::unique_ptr<Emulator>(std::make_unique<ConsoleEmulator>(
      std::make_unique<Cpu>(std::move(cpu).value()), nes2_expansion_device(bytes)));
}

// No image is read, so there is no error to report and a plain pointer is enough, unlike
// open_emulator.
std::unique_ptr<Emulator> make_empty_emulator() {
  return std::make_unique<ConsoleEmulator>(std::make_unique<Cpu>());
}
