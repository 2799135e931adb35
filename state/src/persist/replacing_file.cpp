#include "persist/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "state/error.h"
#include "state/open_file.h"

namespace {

constexpr std::string_view kIoPrefix = "io error: ";
// Symbolic links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;

struct SplitPath {
  std::string dir;  // with its trailing slash, or empty for the current folder
  std::string name;
};

SplitPath split(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The file a path finally names once symbolic links are followed: the file the player's link
// points at is the one to update, not the link. A link to nothing names the file to create.
Result<std::string> follow_links(std::string path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(size_t(info.st_size > 0 ? info.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return Result<std::string>::failure(std::strerror(errno));
    target.resize(size_t(n));
    path = target.starts_with('/') ? target : split(path).dir + target;
  }
  return Result<std::string>::failure(std::strerror(ELOOP));
}

// A short name keeps the temporary file within the 255-byte name limit whatever the target's
// name: ".varn-" and a hash of the target's name (so a later write knows the file as one of its
// own), the process id, ".tmp".
uint32_t name_hash(std::string_view name) {
  uint32_t h = 2166136261u;  // 32-bit FNV-1a
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

std::string temp_prefix(std::string_view target_name) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", name_hash(target_name));
  return std::string(".varn-") + hex + "-";
}

std::string temp_name(std::string_view target_name) {
  return temp_prefix(target_name) + std::to_string(::getpid()) + ".tmp";
}

// The process id in a temporary file's name: `prefix`, digits, `suffix`; 0 when the name is not
// of that form.
pid_t pid_in(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
  return pid;
}

// A temporary file of a write that never finished: the process that made it is gone (this one
// is not writing that target now).
bool is_stale(pid_t pid) {
  if (pid <= 0) return false;
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

// Removes the temporary files earlier writes of this target left behind when they were killed:
// ours by their short name, and those of earlier releases, which were the target's name with
// ".tmp" and the process id. A temporary file of a process still running is its write in
// progress and stays.
void remove_stale_temporaries(const SplitPath& target) {
  DIR* dir = ::opendir(target.dir.empty() ? "." : target.dir.c_str());
  if (dir == nullptr) return;
  const std::string prefix = temp_prefix(target.name);
  const std::string old_prefix = target.name + ".tmp";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    pid_t pid = pid_in(name, prefix, ".tmp");
    if (pid == 0) pid = pid_in(name, old_prefix, "");
    if (!is_stale(pid)) continue;
    const std::string path = target.dir + std::string(name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

Result<std::unique_ptr<ReplacingFileSink>> ReplacingFileSink::create(const std::string& target) {
  using R = Result<std::unique_ptr<ReplacingFileSink>>;
  auto resolved = follow_links(target);
  if (!resolved) return R::failure(resolved.error());
  const std::string& path = resolved.value();
  struct stat info {};
  const bool exists = ::lstat(path.c_str(), &info) == 0;
  // A device, a FIFO or a socket is never replaced by a regular file (a directory is left to
  // the rename, which refuses it with the system's text).
  if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    return R::failure(not_regular_text(info.st_mode));
  }
  const SplitPath parts = split(path);
  remove_stale_temporaries(parts);
  std::string temp = parts.dir + temp_name(parts.name);
  // O_EXCL: never write through whatever may already lie under the temporary name.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return R::failure(std::strerror(errno));
  // The new file keeps the permissions the player gave the old one.
  if (exists && S_ISREG(info.st_mode)) ::fchmod(fd, info.st_mode & 07777);
  FileHandle file(::fdopen(fd, "wb"));
  if (!file) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return R::failure(std::strerror(error));
  }
  return std::unique_ptr<ReplacingFileSink>(
      new ReplacingFileSink(FileSink::over(std::move(file)), std::move(temp), path));
}

ReplacingFileSink::~ReplacingFileSink() {
  if (committed_) return;
  file_.reset();
  std::remove(temp_.c_str());
}

void ReplacingFileSink::write(std::span<const uint8_t> bytes) {
  file_->write(bytes);
}

void ReplacingFileSink::finish() {
  if (committed_) return;
  file_->finish();
  file_.reset();
  errno = 0;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    throw StateError(std::string(kIoPrefix) + std::strerror(errno));
  }
  committed_ = true;
}

std::optional<std::string> replace_file(const std::string& path, std::span<const uint8_t> bytes) {
  auto sink = ReplacingFileSink::create(path);
  if (!sink) return sink.error();
  try {
    sink.value()->write(bytes);
    sink.value()->finish();
  } catch (const std::exception& e) {
    std::string_view text = e.what();
    // create() returns the bare system text while the sink's exceptions carry the prefix;
    // stripping it gives both failure paths the same form.
    if (text.starts_with(kIoPrefix)) text.remove_prefix(kIoPrefix.size());
    return std::string(text);
  }
  return std::nullopt;
}
