#include "persist/replacing_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "state/error.h"

namespace {

constexpr std::string_view kIoPrefix = "io error: ";
// A battery file is a few KB; a device file or a stray huge file beside the image is not read
// without end.
constexpr size_t kMaxWholeFile = size_t(64) << 20;

std::string temp_path_for(const std::string& target) {
  return target + ".tmp" + std::to_string(::getpid());
}

}  // namespace

Result<std::unique_ptr<ReplacingFileSink>> ReplacingFileSink::create(const std::string& target) {
  std::string temp = temp_path_for(target);
  auto file = FileSink::create(temp);
  if (!file) return Result<std::unique_ptr<ReplacingFileSink>>::failure(file.error());
  return std::unique_ptr<ReplacingFileSink>(
      new ReplacingFileSink(std::move(file).value(), std::move(temp), target));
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
    if (text.starts_with(kIoPrefix)) text.remove_prefix(kIoPrefix.size());
    return std::string(text);
  }
  return std::nullopt;
}

Result<std::vector<uint8_t>> read_whole_file(const std::string& path) {
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) return Result<std::vector<uint8_t>>::failure(std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[kFileBufferSize];
  while (true) {
    size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (n < sizeof buffer) break;
    if (bytes.size() > kMaxWholeFile) {
      return Result<std::vector<uint8_t>>::failure(std::strerror(EFBIG));
    }
  }
  if (std::ferror(file.get())) return Result<std::vector<uint8_t>>::failure(std::strerror(errno));
  return bytes;
}
