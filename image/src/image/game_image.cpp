#include "image/game_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "image/byte_source.h"
#include "image/zip_archive.h"
#include "image/zip_entry_reader.h"
#include "state/open_file.h"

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

// The choice over bytes in memory, with the entry's name when they held an archive.
NamedGameImage named_from_bytes(std::span<const uint8_t> bytes, std::string file_name) {
  MemoryArchiveSource source(bytes);
  if (auto entry = first_entry(source)) {
    return NamedGameImage{std::move(entry->bytes), std::move(file_name), std::move(entry->name)};
  }
  return NamedGameImage{std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(file_name), {}};
}

}  // namespace

Result<NamedGameImage> open_named_game_image(const std::string& path, Pipes pipes) {
  using R = Result<NamedGameImage>;
  OpenedFile opened = open_for_reading(path, pipes);
  if (!opened.ok()) return R::failure(opened.error_text());
  if (opened.is_pipe) {
    // A pipe can be read only once and cannot seek: it is read whole, then looked at in memory.
    std::vector<uint8_t> bytes;
    if (!read_pipe(opened.file.get(), bytes)) return R::failure(std::strerror(EFBIG));
    return named_from_bytes(bytes, last_component(path));
  }
  FileArchiveSource file(std::move(opened.file), opened.size);
  if (auto entry = first_entry(file)) {
    return NamedGameImage{std::move(entry->bytes), last_component(path), std::move(entry->name)};
  }
  // Not an archive, an empty one, or entry 0 unusable: the file itself is the image.
  return NamedGameImage{file.read_all(), last_component(path), {}};
}

Result<std::vector<uint8_t>> open_game_image(const std::string& path, Pipes pipes) {
  auto named = open_named_game_image(path, pipes);
  if (!named) return Result<std::vector<uint8_t>>::failure(named.error());
  return std::move(named.value().bytes);
}

std::vector<uint8_t> game_image_from_bytes(std::span<const uint8_t> bytes) {
  return named_from_bytes(bytes, {}).bytes;
}
