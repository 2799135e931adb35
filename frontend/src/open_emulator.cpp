#include "open_emulator.h"

#include <memory>
#include <utility>

#include "bus/console.h"
#include "image/open_console.h"
#include "persist/snapshot.h"
#include "persist/state_file.h"

namespace {

// The desktop program's view of the console object: the console's own operations forward in
// Emulator itself; the file and snapshot operations go through the state library.
class ConsoleEmulator final : public Emulator {
 public:
  explicit ConsoleEmulator(std::unique_ptr<Cpu> cpu) : Emulator(cpu.get()), cpu_(std::move(cpu)) {}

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
