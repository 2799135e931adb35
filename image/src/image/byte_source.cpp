#include "image/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

size_t MemoryArchiveSource::read_at(uint64_t offset, std::span<uint8_t> out) {
  if (out.empty() || offset >= bytes_.size()) return 0;
  size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::memcpy(out.data(), bytes_.data() + offset, n);
  return n;
}

size_t FileArchiveSource::read_at(uint64_t offset, std::span<uint8_t> out) {
  if (out.empty() || offset >= size_ || offset > static_cast<uint64_t>(INT64_MAX)) return 0;
  if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
  size_t want = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - offset));
  return std::fread(out.data(), 1, want, file_.get());
}

std::vector<uint8_t> FileArchiveSource::read_all() {
  std::vector<uint8_t> bytes;
  std::clearerr(file_.get());
  if (fseeko(file_.get(), 0, SEEK_SET) != 0) return bytes;
  uint8_t chunk[65536];
  while (bytes.size() < kMaxPlainFileBytes) {
    size_t n = std::fread(chunk, 1, sizeof chunk, file_.get());
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  return bytes;
}
