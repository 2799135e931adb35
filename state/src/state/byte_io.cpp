/*
 * Moves bytes between the encoder or decoder and memory or C files. The file classes keep their
 * own buffer over a handle they own: the sink collects bytes until the buffer is full, and the
 * source refills only when its buffer is used up. A sink destroyed without finish() closes its
 * file but loses what is still buffered.
 */
#include "state/byte_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "state/error.h"
#include "state/open_file.h"

namespace {

std::string os_error_text() {
  return std::strerror(errno);
}

[[noreturn]] void throw_io_error() {
  throw StateError("io error: " + os_error_text());
}

}  // namespace

void MemorySink::write(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

size_t MemorySource::read(std::span<uint8_t> bytes) {
  // At the end of the data this is 0, which tells the caller there is no more.
  size_t n = std::min(bytes.size(), bytes_.size() - pos_);
  std::copy_n(bytes_.begin() + pos_, n, bytes.begin());
  pos_ += n;
  return n;
}

Result<std::unique_ptr<FileSink>> FileSink::create(const std::string& path) {
  FileHandle file(std::fopen(path.c_str(), "wb"));
  if (!file) return Result<std::unique_ptr<FileSink>>::failure(os_error_text());
  return std::unique_ptr<FileSink>(new FileSink(std::move(file)));
}

std::unique_ptr<FileSink> FileSink::over(FileHandle file) {
  return std::unique_ptr<FileSink>(new FileSink(std::move(file)));
}

void FileSink::write(std::span<const uint8_t> bytes) {
  if (!file_) throw StateError("io error: file already closed");
  while (!bytes.empty()) {
    // A full buffer is written only when more bytes come. With an empty buffer, 10000 bytes fill
    // it with 8192, drain it, and leave 1808 waiting.
    if (buffer_.size() == kFileBufferSize) drain();
    size_t n = std::min(bytes.size(), kFileBufferSize - buffer_.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + n);
    bytes = bytes.subspan(n);
  }
}

void FileSink::drain() {
  if (buffer_.empty()) return;
  // Cleared so that the error text cannot come from an earlier, unrelated call.
  errno = 0;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) {
    throw_io_error();
  }
  buffer_.clear();
}

void FileSink::finish() {
  // The handle is released even when closing fails, so a second finish() does nothing and a later
  // write() throws.
  if (!file_) return;
  drain();
  errno = 0;
  // Closing writes out the C library's own buffer; a full disk often shows up only here.
  int rc = std::fclose(file_.release());
  if (rc != 0) throw_io_error();
}

Result<std::unique_ptr<FileSource>> FileSource::open(const std::string& path, Pipes pipes) {
  OpenedFile opened = open_for_reading(path, pipes);
  if (!opened.ok()) return Result<std::unique_ptr<FileSource>>::failure(opened.error_text());
  return std::unique_ptr<FileSource>(new FileSource(std::move(opened.file)));
}

size_t FileSource::read(std::span<uint8_t> bytes) {
  if (pos_ == end_) {
    errno = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
    pos_ = 0;
    // Bytes that arrived before an error are handed out first; only a read that brought nothing
    // throws.
    if (end_ == 0 && std::ferror(file_.get())) throw_io_error();
  }
  size_t n = std::min(bytes.size(), end_ - pos_);
  std::copy_n(buffer_.begin() + pos_, n, bytes.begin());
  pos_ += n;
  return n;
}
