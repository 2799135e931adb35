#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/console.h"

// In-memory snapshots of the whole machine in the save-state encoding, for rewinding and
// running ahead: the bytes are exactly those of a save-state file.

// Replaces `out` with the encoded state, reusing its buffer; the encoder's text on failure.
std::optional<std::string> encode_snapshot(Cpu& cpu, std::vector<uint8_t>& out);
// Decodes and checks a snapshot, then makes the running console its machine (keeping the
// running console's ROM contents); on failure the decoder's text and the console unchanged.
std::optional<std::string> restore_snapshot(Cpu& running, std::span<const uint8_t> bytes);

// One snapshot and its buffer, taken and restored again and again.
class Snapshot {
 public:
  std::optional<std::string> take(Cpu& cpu) { return encode_snapshot(cpu, bytes_); }
  std::optional<std::string> restore(Cpu& running) const {
    return restore_snapshot(running, bytes_);
  }
  std::span<const uint8_t> bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

 private:
  std::vector<uint8_t> bytes_;
};
