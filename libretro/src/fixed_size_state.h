#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/console.h"

// Save states in the front end's memory. Front ends rewind, run ahead and play over the network
// by saving every frame into buffers of one size, asked for once per game, but the encoding
// writes each number in as few bytes as hold it, so a state's length moves a little as the game
// runs. Every state is therefore written into a block of a fixed size per game: the encoded
// state, then zero bytes, which the reader never looks at (it stops after the document).
class FixedSizeState {
 public:
  // The block size for the running game: the encoded state at the start with room to spare for
  // every number, flag and sprite list the encoding can grow by.
  explicit FixedSizeState(Cpu& cpu);

  std::size_t size() const { return size_; }
  // Writes the running console into `out` (at least size() bytes) and zero-fills the rest; the
  // reason on failure, with `out` unchanged.
  std::optional<std::string> save(Cpu& cpu, std::span<uint8_t> out);
  // Makes the running console the state in `in`, which must be of the running game. The
  // battery RAM keeps its address, since the front end may hold it to write the save file from;
  // on failure the reason, and the running console as it was.
  static std::optional<std::string> load(Cpu& running, std::span<const uint8_t> in);

 private:
  std::size_t size_ = 0;
  std::vector<uint8_t> scratch_;
};
