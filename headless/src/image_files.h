#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

// Small file helpers of the headless runner: WAV audio, whole-file reads, the picture hash.
// Each returns an empty text on success or the reason it failed.
std::string write_wav_mono_f32(const std::string& path, std::span<const float> samples,
                               uint32_t rate);
// A text file (or a pipe) read whole; a directory, a device, or a file or pipe longer than
// `max_bytes` is refused.
Result<std::string> read_text_file(const std::string& path, size_t max_bytes);
// The 64-bit FNV-1a hash of a byte string.
uint64_t fnv1a64(std::span<const uint8_t> bytes);
