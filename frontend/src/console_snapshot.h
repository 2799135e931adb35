#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/console.h"

// In-memory snapshots of the whole machine for rewinding, in the save-state encoding.

// Replaces `out` with the encoded state, reusing its buffer; the encoder's text on failure.
std::optional<std::string> write_snapshot(Cpu& cpu, std::vector<std::uint8_t>& out);
// Decodes and checks a snapshot, then makes the running console its machine (keeping the
// running console's ROM contents); on failure the decoder's text and the console unchanged.
std::optional<std::string> restore_snapshot(Cpu& running, std::span<const std::uint8_t> bytes);
