#include "image/game_image.h"

#include <optional>

#include "image/byte_source.h"
#include "image/zip_archive.h"
#include "image/zip_entry_reader.h"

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

}  // namespace

Result<std::vector<uint8_t>> open_game_image(const std::string& path) {
  using R = Result<std::vector<uint8_t>>;
  {
    auto file = FileArchiveSource::open(path);
    if (!file) return R::failure(file.error());
    if (auto bytes = first_entry(file.value())) return std::move(*bytes);
  }
  // Not an archive, an empty one, or entry 0 unusable: the file itself is the image.
  auto file = FileArchiveSource::open(path);
  if (!file) return R::failure(file.error());
  return file.value().read_all();
}

std::vector<uint8_t> game_image_from_bytes(std::span<const uint8_t> bytes) {
  MemoryArchiveSource source(bytes);
  if (auto entry = first_entry(source)) return std::move(*entry);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
