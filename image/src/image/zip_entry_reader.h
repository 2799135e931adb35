#pragma once
#include <cstdint>
#include <vector>

#include "image/byte_source.h"
#include "image/zip_archive.h"

// How reading an entry to its end went.
enum class EntryReadEnd {
  Complete,  // the stream ended, the size and the CRC-32 match the directory
  Damaged,   // malformed or cut-short data
  SizeMismatch,
  CrcMismatch,
  TooLarge,  // more than kMaxEntryBytes
};

// The bytes obtained are kept whatever the outcome: a damaged entry yields what came before
// the damage.
struct EntryBytes {
  std::vector<uint8_t> bytes;
  EntryReadEnd end = EntryReadEnd::Complete;
};

EntryBytes read_entry(ArchiveSource& source, const OpenedEntry& entry);
