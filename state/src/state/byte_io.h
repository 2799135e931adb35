#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

// Where encoded bytes go. Failures throw StateError with an "io error: " text.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::span<const uint8_t> bytes) = 0;
  // Pushes out whatever is buffered; called once the document is complete.
  virtual void finish() = 0;
};

// Where encoded bytes come from. read() fills at most bytes.size() bytes and returns how many,
// 0 only at the end of the data. Failures throw StateError with an "io error: " text.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual size_t read(std::span<uint8_t> bytes) = 0;
};

class MemorySink final : public ByteSink {
 public:
  void write(std::span<const uint8_t> bytes) override;
  void finish() override {}
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads from bytes owned by the caller.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t read(std::span<uint8_t> bytes) override;

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr size_t kFileBufferSize = 8192;

// Writes a file front to back through an 8 KiB buffer. finish() writes the rest and closes the
// file, reporting a failure of either.
class FileSink final : public ByteSink {
 public:
  // Creates or truncates the file; the error is the operating system's text.
  static Result<std::unique_ptr<FileSink>> create(const std::string& path);
  // Writes to a file already open for writing.
  static std::unique_ptr<FileSink> over(FileHandle file);
  void write(std::span<const uint8_t> bytes) override;
  void finish() override;

 private:
  explicit FileSink(FileHandle file) : file_(std::move(file)) { buffer_.reserve(kFileBufferSize); }
  void drain();
  FileHandle file_;
  std::vector<uint8_t> buffer_;
};

// Whether a pipe may stand in for a file. Only a file the user named on purpose (a command-line
// argument, such as a shell's `<(unzip -p game.zip)`) may be one; files the program finds itself
// (a dropped image, the battery and state files beside it) must be regular files.
enum class Pipes : uint8_t { Refuse, Accept };

// Reads a file front to back through an 8 KiB buffer, without seeking.
class FileSource final : public ByteSource {
 public:
  // Opens the file once, without blocking; a pipe only when `pipes` accepts one (see
  // open_for_reading). The error is the text to show.
  static Result<std::unique_ptr<FileSource>> open(const std::string& path,
                                                  Pipes pipes = Pipes::Refuse);
  size_t read(std::span<uint8_t> bytes) override;

 private:
  explicit FileSource(FileHandle file) : file_(std::move(file)), buffer_(kFileBufferSize) {}
  FileHandle file_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};
