#include "state/open_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// What a pipe holds when it is opened: a writer that has yet to write (a program still working,
// or one waiting in its own open for a reader), bytes already written, or nothing and no writer
// at all (a FIFO nobody feeds, which a blocking open would wait on forever).
enum class PipeStart : uint8_t { Waiting, Bytes, NoWriter, Failed };

// How long a FIFO without a writer is given for one to come: a writer started together with
// the program may be a moment late.
constexpr int kWriterGraceMs = 1000;

// Looks without waiting; a byte taken for the look goes back into the stream.
PipeStart look_at_pipe(int fd, std::FILE* stream) {
  uint8_t first = 0;
  ssize_t n;
  do {
    n = ::read(fd, &first, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1) return std::ungetc(first, stream) == EOF ? PipeStart::Failed : PipeStart::Bytes;
  if (n == 0) return PipeStart::NoWriter;
  return errno == EAGAIN || errno == EWOULDBLOCK ? PipeStart::Waiting : PipeStart::Failed;
}

// A FIFO opened without blocking reports no input, rather than the end, until a first writer
// has come: waiting for input for a while lets a late writer come.
PipeStart wait_for_writer(int fd, std::FILE* stream) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, kWriterGraceMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return ready == 0 ? PipeStart::NoWriter : PipeStart::Failed;
  const PipeStart start = look_at_pipe(fd, stream);
  return start == PipeStart::Waiting ? PipeStart::Bytes : start;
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
  if (is_pipe) {
    PipeStart start = look_at_pipe(fd, file.get());
    if (start == PipeStart::NoWriter) start = wait_for_writer(fd, file.get());
    switch (start) {
      case PipeStart::Waiting:
      case PipeStart::Bytes: break;
      case PipeStart::NoWriter: {
        OpenedFile out;
        out.refused = "Nothing to read: no program is writing to this FIFO or pipe";
        return out;
      }
      case PipeStart::Failed: return failed(errno);
    }
  }
  // From here reads wait for their bytes, as on any file.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return failed(errno);
  OpenedFile out;
  out.file = std::move(file);
  out.is_pipe = is_pipe;
  if (S_ISREG(info.st_mode)) out.size = uint64_t(info.st_size);
  return out;
}
