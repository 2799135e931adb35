/*
 * Feeds compressed bytes to the decoders in buffer-sized chunks and collects their output up to a
 * fixed limit.
 */
#include "image/entry_stream.h"

#include <algorithm>

std::span<const uint8_t> ChunkInput::next() {
  if (remaining_ == 0) return {};
  size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), remaining_));
  size_t got = source_.read_at(offset_, std::span(buffer_.data(), want));
  // A short read means the medium failed; nothing after it can be trusted.
  remaining_ = got < want ? 0 : remaining_ - got;
  offset_ += got;
  // The span views the reused buffer_, so its contents last only until the following call.
  return std::span<const uint8_t>(buffer_.data(), got);
}

bool OutputBuffer::append(std::span<const uint8_t> data) {
  size_t n = std::min(data.size(), room());
  bytes_.insert(bytes_.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  return n == data.size();
}

bool OutputBuffer::push(uint8_t byte) {
  if (room() == 0) return false;
  bytes_.push_back(byte);
  return true;
}
