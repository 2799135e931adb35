#include "fixed_size_state.h"

#include <algorithm>

#include "bus/state_check.h"
#include "persist/state_file.h"

namespace {

// What a state can grow by beyond its length at the start of a game. Memories keep their
// sizes; what grows is numbers written in more bytes (a few hundred fields, at most 8 bytes more
// each), flags that gain a value, the sprites found for a line (up to 64 records) and the
// sprite pixels waiting for the next line (256 optional records): about 10 KiB at the very
// most. Over 3,000 frames of the shared demos a state grew by 1.3 KiB at most.
constexpr std::size_t kHeadroom = 32 * 1024;
constexpr std::size_t kBlockGranule = 4096;

}  // namespace

FixedSizeState::FixedSizeState(Cpu& cpu) {
  // An empty or failed state still gets a block: save() then reports the reason each time.
  // The scratch buffer is kept from save to save, so a state per frame does not allocate.
  write_state(cpu, scratch_);
  const std::size_t wanted = scratch_.size() + kHeadroom;
  size_ = (wanted + kBlockGranule - 1) / kBlockGranule * kBlockGranule;
}

std::optional<std::string> FixedSizeState::save(Cpu& cpu, std::span<uint8_t> out) {
  if (out.size() < size_) {
    return "the front end's buffer holds " + std::to_string(out.size()) + " bytes, a state needs " +
           std::to_string(size_);
  }
  if (auto failure = write_state(cpu, scratch_)) return failure;
  if (scratch_.size() > size_) {
    return "the state grew to " + std::to_string(scratch_.size()) + " bytes, beyond the block of " +
           std::to_string(size_);
  }
  std::copy(scratch_.begin(), scratch_.end(), out.begin());
  std::fill(out.begin() + scratch_.size(), out.end(), uint8_t{0});
  return std::nullopt;
}

std::optional<std::string> FixedSizeState::load(Cpu& running, std::span<const uint8_t> in) {
  auto loaded = read_state(in);
  if (!loaded) return loaded.error();
  Cpu& state = *loaded.value();
  if (std::string other = check_same_cartridge(running, state); !other.empty()) return other;
  std::vector<uint8_t>& running_ram = running.bus.checked_cart().sram;
  const std::size_t saved_ram = state.bus.checked_cart().sram.size();
  if (saved_ram != running_ram.size()) {
    return "the save state is of another game: its PRG-RAM is " + std::to_string(saved_ram) +
           " bytes, the running game's is " + std::to_string(running_ram.size());
  }
  std::vector<uint8_t> kept = std::move(running_ram);
  running.load_state(std::move(state));
  std::vector<uint8_t>& adopted = running.bus.checked_cart().sram;
  std::copy(adopted.begin(), adopted.end(), kept.begin());
  adopted.swap(kept);
  return std::nullopt;
}
