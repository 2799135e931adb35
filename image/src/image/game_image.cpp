#include "image/game_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "image/byte_source.h"
#include "image/zip_archive.h"
#include "image/zip_entry_reader.h"
#include "state/open_file.h"

namespace {

// Entry 0 of the archive, or nothing when the file is not an archive we can open that far.
// Errors past the local header are not reported: the bytes read so far stand.
std::optional<std::vector<uint8_t>> first_entry(ArchiveSource& source) {
  auto archive = ZipArchive::open(source);
  if (!archive) return std::nullopt;
  auto entry = archive.value().open_first_entry(source);
  if (!entry) return std::nullopt;
  return read_entry(source, entry.value()).bytes;
}

// All of a pipe up to kMaxPlainFileBytes; false when it holds more. A read error ends it, as
// with a plain file: the bytes so far stand.
bool read_pipe(std::FILE* pipe, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  while (true) {
    size_t n = std::fread(chunk, 1, sizeof chunk, pipe);
    if (n > kMaxPlainFileBytes - bytes.size()) return false;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < sizeof chunk) return true;
  }
}

}  // namespace

Result<std::vector<uint8_t>> open_game_image(const std::string& path, Pipes pipes) {
  using R = Result<std::vector<uint8_t>>;
  OpenedFile opened = open_for_reading(path, pipes);
  if (!opened.ok()) return R::failure(opened.error_text());
  if (opened.is_pipe) {
    // A pipe can be read only once and cannot seek: it is read whole, then looked at in memory.
    std::vector<uint8_t> bytes;
    if (!read_pipe(opened.file.get(), bytes)) return R::failure(std::strerror(EFBIG));
    return game_image_from_bytes(bytes);
  }
  FileArchiveSource file(std::move(opened.file), opened.size);
  if (auto bytes = first_entry(file)) return std::move(*bytes);
  // Not an archive, an empty one, or entry 0 unusable: the file itself is the image.
  return file.read_all();
}

std::vector<uint8_t> game_image_from_bytes(std::span<const uint8_t> bytes) {
  MemoryArchiveSource source(bytes);
  if (auto entry = first_entry(source)) return std::move(*entry);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
