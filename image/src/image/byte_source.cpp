/*
 * Gives random access to an image's bytes, held in memory or in an open file. Both kinds of
 * read_at return the number of bytes delivered, which is short near the end and 0 past it, so
 * callers must check the count. The file source owns its handle from open until destruction.
 */
#include "image/byte_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

size_t MemoryArchiveSource::read_at(uint64_t offset, std::span<uint8_t> out) {
  if (out.empty() || offset >= bytes_.size()) return 0;
  // Clamped to what is left: 16 bytes asked at offset 90 of 100 gives 10.
  size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::memcpy(out.data(), bytes_.data() + offset, n);
  return n;
}

Result<FileArchiveSource> FileArchiveSource::open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Result<FileArchiveSource>::failure(std::strerror(errno));
  // fopen succeeds on a directory on some systems; reading it then fails with EISDIR.
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    // The reason is saved before fclose, which may overwrite errno.
    int err = S_ISDIR(info.st_mode) ? EISDIR : errno;
    std::fclose(file);
    return Result<FileArchiveSource>::failure(std::strerror(err));
  }
  // Anything but a regular file gets size 0, so read_at returns nothing for it.
  uint64_t size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
  return FileArchiveSource(file, size);
}

FileArchiveSource::FileArchiveSource(FileArchiveSource&& other) noexcept
    : file_(other.file_), size_(other.size_) {
  // Leaves one owner, so the handle is not closed twice.
  other.file_ = nullptr;
}

FileArchiveSource::~FileArchiveSource() {
  if (file_ != nullptr) std::fclose(file_);
}

size_t FileArchiveSource::read_at(uint64_t offset, std::span<uint8_t> out) {
  if (out.empty() || offset >= size_ || offset > static_cast<uint64_t>(INT64_MAX)) return 0;
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
  size_t want = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - offset));
  return std::fread(out.data(), 1, want, file_);
}

std::vector<uint8_t> FileArchiveSource::read_all() {
  std::vector<uint8_t> bytes;
  if (fseeko(file_, 0, SEEK_SET) != 0) return bytes;
  uint8_t chunk[65536];
  while (bytes.size() < kMaxPlainFileBytes) {
    size_t n = std::fread(chunk, 1, sizeof chunk, file_);
    bytes.insert(bytes.end(), chunk, chunk + n);
    // A short read means end of file or an error; either way the bytes so far are kept.
    if (n < sizeof chunk) break;
  }
  return bytes;
}
