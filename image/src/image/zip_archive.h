#pragma once
#include <cstdint>
#include <string>

#include "common/result.h"
#include "image/byte_source.h"

// Compression methods by their number in the archive's headers.
enum class ZipMethod : uint16_t {
  Stored = 0,
  Deflate = 8,
  Deflate64 = 9,
  Bzip2 = 12,
  Lzma = 14,
  Zstandard = 93,
  Xz = 95,
};

// One central-directory record, with any ZIP64 sizes and offset already applied.
struct ZipEntry {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;
  std::string name;  // as stored, for messages
};

// Where an opened entry's compressed bytes lie in the archive.
struct OpenedEntry {
  ZipEntry entry;
  ZipMethod method = ZipMethod::Stored;
  uint64_t data_offset = 0;
  // The compressed size cut to what the archive actually holds.
  uint64_t data_size = 0;
};

// The central directory of a single-disk archive. Only the first entry is kept: that is the only
// one ever opened, and a hostile count must not turn into an allocation.
class ZipArchive {
 public:
  // Finds the end-of-central-directory record (or its ZIP64 form) and walks the central
  // directory. Fails on anything that is not a readable single-disk archive.
  static Result<ZipArchive> open(ArchiveSource& source);

  uint64_t entry_count() const { return entry_count_; }
  const ZipEntry& first_entry() const { return first_; }
  // Entry 0's local header, checked: fails when the entry is encrypted, uses an unknown
  // method, or its local header cannot be read.
  Result<OpenedEntry> open_first_entry(ArchiveSource& source) const;

 private:
  ZipArchive(uint64_t count, ZipEntry first) : entry_count_(count), first_(first) {}
  uint64_t entry_count_;
  ZipEntry first_;
};
