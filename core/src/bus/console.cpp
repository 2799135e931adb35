#include "bus/console.h"

#include <algorithm>

#include "cpu/cpu_impl.h"
#include "mapper/nsf_player.h"

template class BasicCpu<Bus>;

namespace {

constexpr size_t kOldBatteryFileBytes = 1024;

// A battery file written by a release that gave an iNES header with byte 8 = 1 (now 8 KB of
// PRG-RAM) only 1 KB of RAM.
bool is_one_kb_battery_file(const CartHeader& h, size_t file_bytes, size_t ram_bytes) {
  return h.format == HeaderFormat::INes && h.prg_ram_size == 8192 &&
         file_bytes == kOldBatteryFileBytes && ram_bytes > kOldBatteryFileBytes;
}

}  // namespace

Cpu::Cpu() : Cpu(std::make_unique<Cart>()) {}

Cpu::Cpu(std::unique_ptr<Cart> cart) : BasicCpu<Bus>(Bus(std::move(cart))) {}

Result<Cpu> Cpu::create(std::span<const uint8_t> image, const PowerUpOptions& options) {
  auto cart = Cart::load(image);
  if (!cart) return Result<Cpu>::failure(cart.error());
  if (options.timing) cart.value().header.timing = *options.timing;
  bool has_prg = !cart.value().prg.empty();
  Cpu cpu(std::make_unique<Cart>(std::move(cart).value()));
  cpu.bus.set_accuracy(options.accuracy);
  cpu.power_up(has_prg);
  return cpu;
}

// Unlike a frame run, this does not catch the components up afterwards, so they may still be
// behind.
std::optional<std::string> Cpu::step_checked() {
  if (step() == StepResult::Jammed) return std::string(kJamMessage);
  return std::nullopt;
}

std::optional<std::string> Cpu::run_until_frame() {
  // Wait loops may hand their ticks on only here: a traced run shows every step.
  skip_idle_loops_ = true;
  idle_watch_.forget();
  std::optional<std::string> jam = run_until_frame_observed([](const Cpu&) {});
  skip_idle_loops_ = false;
  return jam;
}

void Cpu::catch_up() {
  bus.catch_up();
}

void Cpu::reset() {
  BasicCpu<Bus>::reset();
  bus.catch_up();
  bus.ppu.reset();
  bus.apu.reset();
  bus.reset_board();
  bus.catch_up();
}

float Cpu::frames_per_second() const {
  static constexpr float kRates[2] = {60.0988f, 50.007f};
  CartTiming t = bus.checked_cart().header.timing;
  return kRates[t == CartTiming::PAL || t == CartTiming::Dendy];
}

std::vector<float> Cpu::take_samples() {
  return bus.apu.take_samples();
}

std::optional<std::vector<uint8_t>> Cpu::battery_ram() const {
  const Cart& cart = bus.checked_cart();
  if (!cart.header.has_battery) return std::nullopt;
  std::span<const uint8_t> own = cart.mapper->board_battery_memory();
  if (!own.empty()) return std::vector<uint8_t>(own.begin(), own.end());
  return cart.sram;
}

void Cpu::set_battery_ram(std::span<const uint8_t> bytes) {
  Cart& cart = bus.checked_cart();
  std::span<uint8_t> memory = cart.mapper->board_battery_memory();
  if (memory.empty()) {
    memory = cart.sram;
    if (is_one_kb_battery_file(cart.header, bytes.size(), memory.size())) {
      // Earlier releases read an iNES byte 8 of 1 as 1 KB of RAM, seen repeated all over
      // $6000-$7FFF, and saved 1 KB files. Repeating the file shows the game what it saw then.
      for (size_t at = 0; at < memory.size(); at += bytes.size()) {
        std::copy_n(bytes.begin(), std::min(bytes.size(), memory.size() - at), memory.begin() + at);
      }
      return;
    }
  }
  std::copy_n(bytes.begin(), std::min(bytes.size(), memory.size()), memory.begin());
}

void Cpu::load_state(Cpu&& loaded) {
  Cart& old_cart = bus.checked_cart();
  // A console forced to run every component on every tick stays so with the loaded machine.
  const bool lock_step_forced = bus.lock_step_forced();
  const Accuracy accuracy = bus.accuracy();
  // What is plugged in and the cheats belong to the player's setup, not to the saved machine.
  const PortDevices devices = bus.devices;
  std::vector<Cheat> cheats = bus.cheats();
  const Frame::ColorTable colors = bus.ppu.frame().colors();
  std::vector<uint8_t> prg = std::move(old_cart.prg);
  std::vector<uint8_t> chr = std::move(old_cart.chr);
  const std::optional<uint32_t> rom_crc32 = old_cart.rom_crc32;
  *this = std::move(loaded);
  Cart& cart = bus.checked_cart();
  cart.prg = std::move(prg);
  cart.rom_crc32 = rom_crc32;  // the ROM's own, also when the state predates the checksum
  // CHR-RAM contents come from the state; CHR-ROM is not saved and moves over.
  if (!cart.header.uses_chr_ram) cart.chr = std::move(chr);
  bus.devices = devices;
  bus.set_cheats(std::move(cheats));
  bus.ppu.set_colors(colors);
  bus.relink();
  bus.set_accuracy(accuracy);
  if (lock_step_forced) bus.set_lock_step(true);
}

std::span<const uint8_t> Cpu::frame_bytes() const {
  return bus.ppu.frame().pixel_bytes();
}

uint8_t Cpu::buttons(ControllerPort port) const {
  return port == ControllerPort::One ? bus.joypad.buttons1 : bus.joypad.buttons2;
}

void Cpu::set_buttons(ControllerPort port, uint8_t buttons) {
  (port == ControllerPort::One ? bus.joypad.buttons1 : bus.joypad.buttons2) = buttons;
}

std::optional<NsfTrackInfo> Cpu::nsf_info() const {
  const auto* player = dynamic_cast<const NsfPlayer*>(bus.checked_cart().mapper.get());
  if (player == nullptr) return std::nullopt;
  return NsfTrackInfo{player->title, player->artist, player->copyright, player->songs,
                      player->song + 1};
}

bool Cpu::select_track(int track) {
  auto* player = dynamic_cast<NsfPlayer*>(bus.checked_cart().mapper.get());
  if (player == nullptr || track < 1 || track > player->songs) return false;
  bus.catch_up();
  player->select_song(uint8_t(track - 1));
  // The player's reset code clears the memory and the sound and calls init with the new song.
  reset();
  return true;
}
