#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "state/byte_io.h"

// Random-access bytes of an archive. A read past the end, or one the medium fails, returns fewer
// bytes than asked; callers treat a short read as the end of the data.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual uint64_t size() const = 0;
  virtual size_t read_at(uint64_t offset, std::span<uint8_t> out) = 0;
};

class MemoryArchiveSource final : public ArchiveSource {
 public:
  explicit MemoryArchiveSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  size_t read_at(uint64_t offset, std::span<uint8_t> out) override;

 private:
  std::span<const uint8_t> bytes_;
};

// No game image is larger: 4095 x 16 KB of PRG-ROM and 4095 x 8 KB of CHR-ROM, plus header and
// trainer.
inline constexpr size_t kMaxPlainFileBytes = size_t{128} << 20;

// An open regular file. The size is taken once, when the file is opened.
class FileArchiveSource final : public ArchiveSource {
 public:
  FileArchiveSource(FileHandle file, uint64_t size) : file_(std::move(file)), size_(size) {}

  uint64_t size() const override { return size_; }
  size_t read_at(uint64_t offset, std::span<uint8_t> out) override;
  // Reads from the start to the end, stopping after kMaxPlainFileBytes; what was read stands
  // (a read error ends it early), the console judges it.
  std::vector<uint8_t> read_all();

 private:
  FileHandle file_;
  uint64_t size_;
};
