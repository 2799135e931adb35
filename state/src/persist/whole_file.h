#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/byte_io.h"

// The contents of a small file read whole, or why it could not be: `error` is the operating
// system's error number (0 when the bytes are complete), or `refused` the text for a file that
// is neither regular nor an accepted pipe (a FIFO beside the game, a device). A directory fails
// with EISDIR, and a file or pipe longer than the caller's limit with EFBIG, before anything past
// the limit is read, so a stray huge file cannot fill memory.
struct WholeFile {
  std::vector<uint8_t> bytes;
  int error = 0;
  std::string refused;

  bool ok() const { return error == 0 && refused.empty(); }
  std::string error_text() const;
};

WholeFile read_whole_file(const std::string& path, size_t max_bytes, Pipes pipes = Pipes::Refuse);
