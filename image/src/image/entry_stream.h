#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/byte_source.h"

// An entry is never decoded past this size; more output counts as a read error. It bounds what a
// hostile archive (a few bytes inflating to gigabytes) can make us allocate.
constexpr size_t kMaxEntryBytes = size_t{64} << 20;

// The compressed bytes of an entry, handed out in chunks from a window of the archive.
class ChunkInput {
 public:
  ChunkInput(ArchiveSource& source, uint64_t offset, uint64_t size)
      : source_(source), offset_(offset), remaining_(size) {}

  // The next chunk; empty at the end of the window or after a failed read.
  std::span<const uint8_t> next();
  bool at_end() const { return remaining_ == 0; }

 private:
  ArchiveSource& source_;
  uint64_t offset_;
  uint64_t remaining_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(size_t{1} << 16);
};

// The decoded bytes of an entry, refusing to grow past kMaxEntryBytes.
class OutputBuffer {
 public:
  std::vector<uint8_t>& bytes() { return bytes_; }
  size_t size() const { return bytes_.size(); }
  size_t room() const { return kMaxEntryBytes - bytes_.size(); }
  // Appends what fits under the limit; false when not all of it did.
  bool append(std::span<const uint8_t> data);
  bool push(uint8_t byte);

 private:
  std::vector<uint8_t> bytes_;
};

// How a codec's run over an entry ended.
enum class DecodeEnd {
  Finished,  // the stream's own end (or, for stored data, the end of the entry)
  Damaged,   // malformed data, or the input ran out first
  TooLarge,  // the output limit was reached
};
