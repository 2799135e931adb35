#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "state/byte_io.h"

// Replaces a file's contents without ever leaving it half written: the new bytes go to a
// temporary file beside it (a short name, whatever the length of the target's), which is renamed
// over the target only once everything was written and closed. On any failure the target stays
// as it was and the temporary file is removed; temporary files of earlier writes of the target
// that were killed are removed at the next write. A symbolic link is followed: the file it
// points at is replaced, the link stays. A device, FIFO or socket is never replaced.
class ReplacingFileSink final : public ByteSink {
 public:
  // The operating system's text when the temporary file cannot be created, or the refusal of a
  // target that is not a regular file ("Not a regular file (a character device)").
  static Result<std::unique_ptr<ReplacingFileSink>> create(const std::string& target);
  ~ReplacingFileSink() override;

  // Both throw StateError with an "io error: " text; finish() also puts the file in place.
  void write(std::span<const uint8_t> bytes) override;
  void finish() override;

 private:
  ReplacingFileSink(std::unique_ptr<FileSink> file, std::string temp, std::string target)
      : file_(std::move(file)), temp_(std::move(temp)), target_(std::move(target)) {}
  std::unique_ptr<FileSink> file_;
  std::string temp_;
  std::string target_;
  bool committed_ = false;
};

// Writes the bytes as the whole new contents of the file; the operating system's text on
// failure, the old file untouched.
std::optional<std::string> replace_file(const std::string& path, std::span<const uint8_t> bytes);
