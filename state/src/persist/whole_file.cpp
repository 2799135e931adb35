/*
 * Reads a file or accepted pipe into memory in blocks, up to the caller's limit, and turns each
 * failure into a WholeFile without bytes.
 */
#include "persist/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state/open_file.h"

namespace {

// An error number of 0 would make ok() true, so it becomes EIO.
WholeFile failed(int error) {
  return WholeFile{{}, error != 0 ? error : EIO, {}};
}

}  // namespace

std::string WholeFile::error_text() const {
  return refused.empty() ? std::string(std::strerror(error)) : refused;
}

WholeFile read_whole_file(const std::string& path, size_t max_bytes, Pipes pipes) {
  OpenedFile file = open_for_reading(path, pipes);
  if (!file.ok()) return WholeFile{{}, file.error, file.refused};
  // A regular file's size is known up front; a pipe's only once it has been read that far.
  if (!file.is_pipe && file.size > max_bytes) return failed(EFBIG);
  WholeFile result;
  uint8_t buffer[kFileBufferSize];
  while (true) {
    size_t n = std::fread(buffer, 1, sizeof buffer, file.file.get());
    // The bytes held never exceed max_bytes, so the subtraction cannot wrap.
    if (n > max_bytes - result.bytes.size()) return failed(EFBIG);
    result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    // A short read means end or error; ferror below tells which.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.file.get())) return failed(errno);
  return result;
}
