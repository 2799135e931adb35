/*
 * Bytes are streamed through a FileSink into a sibling file, which a rename then moves over the
 * target. The committed flag tells the destructor whether that sibling is still a leftover to
 * delete. The one-call helper at the end turns exceptions from the sink into plain error text.
 */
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

std::string temp_path_for(const std::string& target) {
  // The suffix is added to the full target path, so both names share a directory and the rename
  // stays within it.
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
    // create() returns the bare system text while the sink's exceptions carry the prefix;
    // stripping it gives both failure paths the same form.
    if (text.starts_with(kIoPrefix)) text.remove_prefix(kIoPrefix.size());
    return std::string(text);
  }
  return std::nullopt;
}
