/*
 * Finds the first entry of a zip archive and where its compressed bytes start. Opening searches
 * backwards from the end of the source for the end record, takes the directory's place from it or
 * from the ZIP64 record, and walks that directory, keeping entry 0. Opening the entry is a second
 * step that reads its local header, so it needs the same source again. Positions read from the
 * archive are compared by subtracting from a known larger bound, because adding untrusted 64-bit
 * values could wrap around.
 */
#include "image/zip_archive.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t kEocdSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EocdSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEocdSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EocdSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// The record sits at the end, after it only a comment of at most 65,535 bytes.
constexpr uint64_t kEocdSearchSpan = kEocdSize + 0xFFFF;

// Flag bit 0: encrypted; bit 6: strong encryption; bit 13: the central directory is encrypted.
constexpr uint16_t kEncryptionFlags = 0x0001 | 0x0040 | 0x2000;
constexpr uint16_t kAesMethod = 99;

// Little-endian read without a bounds check: the caller guarantees that `at` and the bytes after
// it lie inside the span.
uint16_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  // The upper half is widened before the shift, so its top bit cannot land in the sign of an int.
  return le16(b, at) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}
uint64_t le64(std::span<const uint8_t> b, size_t at) {
  return le32(b, at) | static_cast<uint64_t>(le32(b, at + 4)) << 32;
}

bool read_exact(ArchiveSource& source, uint64_t offset, std::span<uint8_t> out) {
  return source.read_at(offset, out) == out.size();
}

// What the end records say about the central directory.
struct Directory {
  uint64_t entries = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
};

// Looks for the 20-byte locator directly before the end record and follows it to the ZIP64 record.
// An empty result covers both a missing locator and an unusable one; read_end then decides whether
// the classic fields can serve instead.
std::optional<Directory> read_zip64_end(ArchiveSource& source, uint64_t eocd_pos) {
  if (eocd_pos < kZip64LocatorSize) return std::nullopt;
  std::array<uint8_t, kZip64LocatorSize> loc{};
  if (!read_exact(source, eocd_pos - kZip64LocatorSize, loc)) return std::nullopt;
  if (le32(loc, 0) != kZip64LocatorSignature) return std::nullopt;
  if (le32(loc, 4) != 0 || le32(loc, 16) > 1) return std::nullopt;  // several disks
  uint64_t record_pos = le64(loc, 8);
  // The 56-byte record must end at or before the locator. With the end record at 100 the locator
  // starts at 80, so the record may start at 24 at the latest.
  if (record_pos > eocd_pos - kZip64LocatorSize ||
      eocd_pos - kZip64LocatorSize - record_pos < kZip64EocdSize) {
    return std::nullopt;
  }
  std::array<uint8_t, kZip64EocdSize> rec{};
  if (!read_exact(source, record_pos, rec)) return std::nullopt;
  if (le32(rec, 0) != kZip64EocdSignature) return std::nullopt;
  // Both disk numbers must be 0, and the entry count for this disk must equal the total, or the
  // archive is split.
  if (le32(rec, 16) != 0 || le32(rec, 20) != 0 || le64(rec, 24) != le64(rec, 32)) {
    return std::nullopt;
  }
  Directory dir{le64(rec, 32), le64(rec, 40), le64(rec, 48)};
  // The directory lies before the ZIP64 record.
  if (dir.offset > record_pos || dir.size > record_pos - dir.offset) return std::nullopt;
  return dir;
}

// The zip64 form, when a locator precedes the record, or the classic record's own fields.
// Empty when the record is of a multi-disk archive or points outside the file.
std::optional<Directory> read_end(ArchiveSource& source, uint64_t pos) {
  std::array<uint8_t, kEocdSize> rec{};
  if (!read_exact(source, pos, rec)) return std::nullopt;
  uint16_t disk = le16(rec, 4), dir_disk = le16(rec, 6);
  uint16_t here = le16(rec, 8), total = le16(rec, 10);
  // A field filled with ones says that the real value is in the ZIP64 record.
  bool zip64_marked = disk == 0xFFFF || dir_disk == 0xFFFF || here == 0xFFFF || total == 0xFFFF ||
                      le32(rec, 12) == 0xFFFFFFFF || le32(rec, 16) == 0xFFFFFFFF;
  // The ZIP64 record is tried even when no field is marked, and it wins if valid. Without it, a
  // marked field leaves no usable value, so the record is refused.
  if (auto dir = read_zip64_end(source, pos)) return dir;
  if (zip64_marked) return std::nullopt;
  if (disk != 0 || dir_disk != 0 || here != total) return std::nullopt;
  Directory dir{total, le32(rec, 12), le32(rec, 16)};
  // The directory must end at or before the end record. The first test keeps the subtraction in
  // the second from wrapping.
  if (dir.offset > pos || dir.size > pos - dir.offset) return std::nullopt;
  return dir;
}

// Sizes and offset of 0xFFFFFFFF are stored in the ZIP64 extra field (id 1), in this order,
// each present only when its classic field is so marked.
bool apply_zip64_extra(std::span<const uint8_t> extra, ZipEntry& entry) {
  bool need_usize = entry.uncompressed_size == 0xFFFFFFFF;
  bool need_csize = entry.compressed_size == 0xFFFFFFFF;
  bool need_offset = entry.local_header_offset == 0xFFFFFFFF;
  // With nothing marked the extra data is not parsed, so malformed extra fields do no harm to such
  // an entry.
  if (!need_usize && !need_csize && !need_offset) return true;
  size_t at = 0;
  // Each block is a 2-byte id, a 2-byte length and that many bytes. `at` never passes the end,
  // since the length is checked before it is added, so the subtraction cannot wrap.
  while (extra.size() - at >= 4) {
    uint16_t id = le16(extra, at), len = le16(extra, at + 2);
    at += 4;
    if (len > extra.size() - at) return false;
    if (id == 0x0001) {
      auto field = extra.subspan(at, len);
      size_t f = 0;
      for (auto [need, value] : {std::pair{need_usize, &entry.uncompressed_size},
                                 std::pair{need_csize, &entry.compressed_size},
                                 std::pair{need_offset, &entry.local_header_offset}}) {
        // An unmarked value takes no room in the field: if only the compressed size is marked, it
        // is read from the field's first 8 bytes.
        if (!need) continue;
        if (field.size() - f < 8) return false;
        *value = le64(field, f);
        f += 8;
      }
      return true;
    }
    at += len;
  }
  // A marked value with no ZIP64 field has no true size or offset, so the entry cannot be used.
  return false;
}

// Walks every record of the directory; keeps the first. Fails on a record that does not fit.
std::optional<ZipEntry> walk_directory(ArchiveSource& source, const Directory& dir) {
  ZipEntry first;
  uint64_t at = dir.offset;
  // Cannot overflow: read_end accepted only a directory that ends inside the source.
  const uint64_t end = dir.offset + dir.size;
  std::array<uint8_t, kCentralSize> rec{};
  for (uint64_t i = 0; i < dir.entries; ++i) {
    if (end - at < kCentralSize || !read_exact(source, at, rec)) return std::nullopt;
    if (le32(rec, 0) != kCentralSignature) return std::nullopt;
    // Name, extra field and comment follow the fixed 46 bytes. A record with an 8-byte name and
    // neither of the others moves `at` on by 54.
    uint64_t tail = uint64_t{le16(rec, 28)} + le16(rec, 30) + le16(rec, 32);
    if (end - at - kCentralSize < tail) return std::nullopt;
    if (i == 0) {
      first.flags = le16(rec, 8);
      first.method = le16(rec, 10);
      first.crc32 = le32(rec, 16);
      first.compressed_size = le32(rec, 20);
      first.uncompressed_size = le32(rec, 24);
      first.local_header_offset = le32(rec, 42);
      std::vector<uint8_t> name(le16(rec, 28));
      if (!read_exact(source, at + kCentralSize, name)) return std::nullopt;
      first.name.assign(name.begin(), name.end());
      std::vector<uint8_t> extra(le16(rec, 30));
      if (!read_exact(source, at + kCentralSize + le16(rec, 28), extra)) return std::nullopt;
      if (!apply_zip64_extra(extra, first)) return std::nullopt;
    }
    at += kCentralSize + tail;
  }
  // With zero entries this is still the default entry, which open_first_entry refuses by the
  // count.
  return first;
}

std::optional<ZipMethod> known_method(uint16_t number) {
  switch (static_cast<ZipMethod>(number)) {
    case ZipMethod::Stored:
    case ZipMethod::Deflate:
    case ZipMethod::Deflate64:
    case ZipMethod::Bzip2:
    case ZipMethod::Lzma:
    case ZipMethod::Zstandard:
    case ZipMethod::Xz: return static_cast<ZipMethod>(number);
  }
  // Reached for numbers that match no enumerator; the cast itself is valid for any 16-bit value.
  return std::nullopt;
}

}  // namespace

Result<ZipArchive> ZipArchive::open(ArchiveSource& source) {
  const uint64_t size = source.size();
  if (size < kEocdSize) return Result<ZipArchive>::failure("too small for an archive");
  // Only the last 65,557 bytes are loaded, or the whole source if it is shorter. In a 100,000-byte
  // archive index 0 of `tail` is offset 34,443.
  const uint64_t span = std::min(size, kEocdSearchSpan);
  std::vector<uint8_t> tail(static_cast<size_t>(span));
  if (!read_exact(source, size - span, tail)) return Result<ZipArchive>::failure("read error");
  // The comment may itself hold the signature; the last record whose directory fits wins.
  for (size_t i = tail.size() - kEocdSize + 1; i-- > 0;) {
    if (le32(tail, i) != kEocdSignature) continue;
    auto dir = read_end(source, size - span + i);
    if (!dir) continue;
    // A directory record takes at least 46 bytes, so 1,000 entries need 46,000. A count that
    // cannot fit is dropped before the walk loops over it, and the search goes on.
    if (dir->entries > dir->size / kCentralSize) continue;
    auto first = walk_directory(source, *dir);
    // Once a record's directory fits, a failed walk is final: no earlier signature is tried.
    if (!first) return Result<ZipArchive>::failure("broken central directory");
    return ZipArchive(dir->entries, *first);
  }
  return Result<ZipArchive>::failure("no end-of-central-directory record");
}

Result<OpenedEntry> ZipArchive::open_first_entry(ArchiveSource& source) const {
  using R = Result<OpenedEntry>;
  if (entry_count_ == 0) return R::failure("archive has no entries");
  if ((first_.flags & kEncryptionFlags) != 0 || first_.method == kAesMethod) {
    return R::failure("entry is encrypted");
  }
  auto method = known_method(first_.method);
  if (!method) return R::failure("unsupported compression method");
  std::array<uint8_t, kLocalSize> rec{};
  if (!read_exact(source, first_.local_header_offset, rec) || le32(rec, 0) != kLocalSignature) {
    return R::failure("unreadable local header");
  }
  // The name and extra lengths come from the local header, as its extra field may differ in length
  // from the directory's. At offset 0, with 8 and 28 bytes, the data starts at 66.
  uint64_t data_offset = first_.local_header_offset + kLocalSize + le16(rec, 26) + le16(rec, 28);
  if (data_offset > source.size()) return R::failure("unreadable local header");
  uint64_t available = source.size() - data_offset;
  // A cut-off archive still opens, with the size reduced to what is left, so the part that exists
  // can be decoded.
  return OpenedEntry{first_, *method, data_offset, std::min(first_.compressed_size, available)};
}
