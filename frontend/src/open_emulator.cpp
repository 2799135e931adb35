#include "open_emulator.h"

#include <memory>
#include <utility>

#include "bus/console.h"
#include "image/open_console.h"
#include "persist/snapshot.h"
#include "persist/state_file.h"

namespace {

// The desktop program's view of the console object.
class ConsoleEmulator final : public Emulator {
 public:
  explicit ConsoleEmulator(std::unique_ptr<Cpu> cpu) : cpu_(std::move(cpu)) {}

  std::optional<std::string> run_frame() override { return cpu_->run_until_frame(); }
  void reset() override { cpu_->reset(); }
  float frames_per_second() const override { return cpu_->frames_per_second(); }
  std::vector<float> take_samples() override { return cpu_->take_samples(); }
  std::span<const std::uint8_t> frame_rgba() const override { return cpu_->frame_bytes(); }

  std::uint8_t buttons1() const override { return cpu_->buttons(ControllerPort::One); }
  void set_buttons1(std::uint8_t buttons) override {
    cpu_->set_buttons(ControllerPort::One, buttons);
  }
  std::uint8_t sprite_limit() const override { return cpu_->sprite_limit(); }
  void set_sprite_limit(std::uint8_t limit) override { cpu_->set_sprite_limit(limit); }

  std::optional<std::vector<std::uint8_t>> battery_ram() const override {
    return cpu_->battery_ram();
  }
  void set_battery_ram(std::vector<std::uint8_t> bytes) override {
    cpu_->set_battery_ram(std::move(bytes));
  }
  std::optional<std::string> save_state(const std::string& path) override {
    return save_state_file(*cpu_, path);
  }
  std::optional<std::string> load_state(const std::string& path) override {
    return load_state_file(*cpu_, path);
  }
  std::optional<std::string> snapshot(std::vector<std::uint8_t>& out) override {
    return encode_snapshot(*cpu_, out);
  }
  std::optional<std::string> restore(std::span<const std::uint8_t> snapshot) override {
    return restore_snapshot(*cpu_, snapshot);
  }

 private:
  std::unique_ptr<Cpu> cpu_;
};

}  // namespace

EmulatorResult open_emulator(const std::string& path) {
  auto cpu = open_console(path);
  if (!cpu) return EmulatorResult::failure(cpu.error());
  return std::unique_ptr<Emulator>(std::make_unique<ConsoleEmulator>(std::move(cpu).value()));
}

std::unique_ptr<Emulator> make_empty_emulator() {
  return std::make_unique<ConsoleEmulator>(std::make_unique<Cpu>());
}
