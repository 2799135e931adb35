#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The contents of a small file read whole, or why it could not be: `error` is the operating
// system's error number (0 when the bytes are complete). A directory fails with EISDIR, and a
// file longer than the caller's limit with EFBIG, before anything past the limit is read, so a
// device such as /dev/zero or a stray huge file cannot fill memory.
struct WholeFile {
  std::vector<uint8_t> bytes;
  int error = 0;

  bool ok() const { return error == 0; }
  std::string error_text() const;
};

WholeFile read_whole_file(const std::string& path, size_t max_bytes);
