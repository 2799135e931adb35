#include "image/entry_name.h"

#include "image/byte_source.h"
#include "image/zip_archive.h"
#include "state/open_file.h"

std::optional<std::string> image_entry_name(const std::string& path) {
  // Opened again for the message alone: a pipe, read up once already, is not, nor anything
  // else that is not a regular file.
  OpenedFile opened = open_for_reading(path, Pipes::Refuse);
  if (!opened.ok()) return std::nullopt;
  FileArchiveSource file(std::move(opened.file), opened.size);
  auto archive = ZipArchive::open(file);
  if (!archive || !archive.value().open_first_entry(file)) return std::nullopt;
  return archive.value().first_entry().name;
}
