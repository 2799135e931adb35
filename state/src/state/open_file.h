#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "state/byte_io.h"

// A file opened for reading, or why it was not: the system's error number of a failed open
// (EISDIR for a directory), or `refused`, the text for a file of a kind that is not taken.
struct OpenedFile {
  FileHandle file;  // empty on failure
  int error = 0;
  std::string refused;
  bool is_pipe = false;
  uint64_t size = 0;  // of a regular file

  bool ok() const { return file != nullptr; }
  std::string error_text() const;
};

// Opens a file for reading exactly once and without blocking: opening a FIFO blocks until a
// writer comes, so the open itself must not wait. A regular file is taken. An accepted pipe is
// read like a file, its reads waiting for a writer that is there; one that no program writes to
// is refused rather than waited on. Anything else is refused.
OpenedFile open_for_reading(const std::string& path, Pipes pipes);

// "Not a regular file (a FIFO or pipe)", "... (a character device)" and so on, for a mode.
std::string not_regular_text(mode_t mode);
