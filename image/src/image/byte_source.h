#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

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

// An open file. The size is taken once, when the file is opened.
// No game image is larger: 4095 x 16 KB of PRG-ROM and 4095 x 8 KB of CHR-ROM, plus header and
// trainer.
inline constexpr size_t kMaxPlainFileBytes = size_t{128} << 20;

class FileArchiveSource final : public ArchiveSource {
 public:
  // The error text is the operating system's reason the file could not be opened.
  static Result<FileArchiveSource> open(const std::string& path);
  FileArchiveSource(FileArchiveSource&& other) noexcept;
  FileArchiveSource& operator=(FileArchiveSource&&) = delete;
  ~FileArchiveSource() override;

  uint64_t size() const override { return size_; }
  size_t read_at(uint64_t offset, std::span<uint8_t> out) override;
  // Reads from the start until the end or the first read error.
  // Reads from the start to the end, stopping after kMaxPlainFileBytes (a device file such as
  // /dev/zero would otherwise fill memory); what was read stands, the console judges it.
  std::vector<uint8_t> read_all();

 private:
  FileArchiveSource(std::FILE* file, uint64_t size) : file_(file), size_(size) {}
  std::FILE* file_;
  uint64_t size_;
};
