/*
 * Resolves entry 0 through the zip directory and its local header, without decompressing anything,
 * and gives back the stored name.
 */
#include "image/entry_name.h"

#include "image/byte_source.h"
#include "image/zip_archive.h"

std::optional<std::string> image_entry_name(const std::string& path) {
  auto file = FileArchiveSource::open(path);
  if (!file) return std::nullopt;
  auto archive = ZipArchive::open(file.value());
  if (!archive || !archive.value().open_first_entry(file.value())) return std::nullopt;
  return archive.value().first_entry().name;
}
