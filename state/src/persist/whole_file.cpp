/*
 * Reads a file in fixed-size blocks, checking type and size on the open handle first and the limit
 * again before each block is appended; a failure returns no bytes.
 */
#include "persist/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state/byte_io.h"

namespace {

WholeFile failed(int error) {
  // Zero means success in WholeFile, so a failure that left errno at 0 is reported as EIO.
  return WholeFile{{}, error != 0 ? error : EIO};
}

}  // namespace

std::string WholeFile::error_text() const {
  return std::strerror(error);
}

WholeFile read_whole_file(const std::string& path, size_t max_bytes) {
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) return failed(errno);
  struct stat info {};
  if (::fstat(::fileno(file.get()), &info) != 0) return failed(errno);
  if (S_ISDIR(info.st_mode)) return failed(EISDIR);
  // A regular file's size is known up front; devices and pipes are caught while reading.
  if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > max_bytes) return failed(EFBIG);
  WholeFile result;
  uint8_t buffer[kFileBufferSize];
  while (true) {
    size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    // The held bytes never exceed max_bytes, so the subtraction cannot wrap. With a limit of 10
    // and 8 bytes held, a block of 3 is refused.
    if (n > max_bytes - result.bytes.size()) return failed(EFBIG);
    result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return failed(errno);
  return result;
}
