/*
 * Decodes an opened entry into memory and judges the result. read_entry limits the input to the
 * entry's data, decode picks the codec by method, and the outcome is then checked against the
 * directory's sizes and CRC-32.
 */
#include "image/zip_entry_reader.h"

#include <zlib.h>

#include "image/codecs.h"
#include "image/deflate64.h"

namespace {

// General-purpose flag bit 1 of an LZMA entry: the stream ends with an end marker.
constexpr uint16_t kLzmaEndMarkerFlag = 0x0002;

DecodeEnd decode(ChunkInput& input, OutputBuffer& output, const OpenedEntry& opened) {
  switch (opened.method) {
    case ZipMethod::Stored: return copy_stored(input, output);
    case ZipMethod::Deflate: return inflate_deflate(input, output);
    case ZipMethod::Deflate64: return inflate_deflate64(input, output);
    case ZipMethod::Bzip2: return decode_bzip2(input, output);
    case ZipMethod::Lzma:
      // LZMA alone needs the expected size, because without an end marker its stream does not show
      // where it stops.
      return decode_lzma(input, output, opened.entry.uncompressed_size,
                         (opened.entry.flags & kLzmaEndMarkerFlag) != 0);
    case ZipMethod::Zstandard: return decode_zstd(input, output);
    case ZipMethod::Xz: return decode_xz(input, output);
  }
  return DecodeEnd::Damaged;
}

}  // namespace

EntryBytes read_entry(ArchiveSource& source, const OpenedEntry& opened) {
  ChunkInput input(source, opened.data_offset, opened.data_size);
  OutputBuffer output;
  DecodeEnd end = decode(input, output, opened);
  // The bytes are moved out before the outcome is looked at, so a failed decode still returns its
  // partial output.
  EntryBytes result{std::move(output.bytes()), EntryReadEnd::Complete};
  // The order matters: damaged or truncated data would usually fail the size and CRC checks too,
  // so the more specific cause is tested first.
  if (end == DecodeEnd::Damaged) {
    result.end = EntryReadEnd::Damaged;
  } else if (end == DecodeEnd::TooLarge) {
    result.end = EntryReadEnd::TooLarge;
  } else if (opened.data_size < opened.entry.compressed_size) {
    result.end = EntryReadEnd::Damaged;  // the archive ends inside the entry's data
  } else if (result.bytes.size() != opened.entry.uncompressed_size) {
    result.end = EntryReadEnd::SizeMismatch;
  } else if (crc32_z(0, result.bytes.data(), result.bytes.size()) != opened.entry.crc32) {
    result.end = EntryReadEnd::CrcMismatch;
  }
  return result;
}
