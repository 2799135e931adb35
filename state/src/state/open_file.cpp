#include "state/open_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

OpenedFile failed(int error) {
  OpenedFile out;
  out.error = error != 0 ? error : EIO;
  return out;
}

OpenedFile refused(mode_t mode) {
  OpenedFile out;
  out.refused = not_regular_text(mode);
  return out;
}

// A FIFO opened without blocking has, until a writer comes, no writer, and a read would report
// the end at once. Waiting for input (or for a writer that closes) first gives what a blocking
// open and read give, without an open that waits.
bool wait_for_writer(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::string OpenedFile::error_text() const {
  return refused.empty() ? std::string(std::strerror(error)) : refused;
}

std::string not_regular_text(mode_t mode) {
  const char* kind = S_ISFIFO(mode)   ? "a FIFO or pipe"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISDIR(mode)  ? "a directory"
                                      : "not a file";
  return std::string("Not a regular file (") + kind + ")";
}

OpenedFile open_for_reading(const std::string& path, Pipes pipes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  FileHandle file(::fdopen(fd, "rb"));
  if (!file) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failed(errno);
  if (S_ISDIR(info.st_mode)) return failed(EISDIR);
  const bool is_pipe = S_ISFIFO(info.st_mode);
  if (!S_ISREG(info.st_mode) && !(is_pipe && pipes == Pipes::Accept)) return refused(info.st_mode);
  if (is_pipe && !wait_for_writer(fd)) return failed(errno);
  // From here reads wait for their bytes, as on any file.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return failed(errno);
  OpenedFile out;
  out.file = std::move(file);
  out.is_pipe = is_pipe;
  if (S_ISREG(info.st_mode)) out.size = uint64_t(info.st_size);
  return out;
}
