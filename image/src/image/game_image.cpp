#include "image/game_image.h"

#include <optional>
#include <string>

#include "image/byte_source.h"
#include "image/zip_archive.h"
#include "image/zip_entry_reader.h"

namespace {

// Entry 0 of the archive with its name, or nothing when the file is not an archive we can open
// that far. Errors past the local header are not reported: the bytes read so far stand.
struct FirstEntry {
  std::vector<uint8_t> bytes;
  std::string name;
};
std::optional<FirstEntry> first_entry(ArchiveSource& source) {
  auto archive = ZipArchive::open(source);
  if (!archive) return std::nullopt;
  auto entry = archive.value().open_first_entry(source);
  if (!entry) return std::nullopt;
  return FirstEntry{read_entry(source, entry.value()).bytes, entry.value().entry.name};
}

std::string last_component(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Result<NamedGameImage> open_named_game_image(const std::string& path) {
  using R = Result<NamedGameImage>;
  {
    auto file = FileArchiveSource::open(path);
    if (!file) return R::failure(file.error());
    if (auto entry = first_entry(file.value())) {
      return NamedGameImage{std::move(entry->bytes), last_component(path), std::move(entry->name)};
    }
  }
  // Not an archive, an empty one, or entry 0 unusable: the file itself is the image.
  auto file = FileArchiveSource::open(path);
  if (!file) return R::failure(file.error());
  return NamedGameImage{file.value().read_all(), last_component(path), {}};
}

Result<std::vector<uint8_t>> open_game_image(const std::string& path) {
  auto named = open_named_game_image(path);
  if (!named) return Result<std::vector<uint8_t>>::failure(named.error());
  return std::move(named.value().bytes);
}

std::vector<uint8_t> game_image_from_bytes(std::span<const uint8_t> bytes) {
  MemoryArchiveSource source(bytes);
  if (auto entry = first_entry(source)) return std::move(entry->bytes);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
