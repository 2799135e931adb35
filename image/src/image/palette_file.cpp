/*
 * Turns raw RGB triplets into a colour table, from memory or from a file. The file loader checks
 * the kind and size of the path first, then hands the bytes to the in-memory parser, which checks
 * the size again and fills the table. Errors from the loader start with the path; those from the
 * parser alone do not.
 */
#include "image/palette_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kColors = 64;
constexpr std::size_t kEmphasisSets = 8;
constexpr std::size_t kSmallBytes = kColors * 3;
constexpr std::size_t kFullBytes = kColors * kEmphasisSets * 3;

}  // namespace

Result<Frame::ColorTable> colors_from_palette_bytes(std::span<const uint8_t> bytes) {
  using R = Result<Frame::ColorTable>;
  if (bytes.empty()) return R::failure("the palette file is empty");
  if (bytes.size() != kSmallBytes && bytes.size() != kFullBytes) {
    return R::failure("a palette file holds 64 or 512 colours (192 or 1536 bytes), not " +
                      std::to_string(bytes.size()) + " bytes");
  }
  // With 192 bytes `given` is 64, so table index 70 wraps to colour 6 at byte 18; with 1,536 bytes
  // it is 512 and index 70 reads its own colour at byte 210.
  const std::size_t given = bytes.size() / 3;
  Frame::ColorTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    // A 64-colour file has no emphasis sets: every set shows its colours unchanged.
    const uint8_t* rgb = bytes.data() + (i % given) * 3;
    table[i] = {rgb[0], rgb[1], rgb[2], 255};
  }
  return table;
}

Result<Frame::ColorTable> load_palette_file(const std::string& path) {
  using R = Result<Frame::ColorTable>;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return R::failure(path + ": " + error.message());
  if (std::filesystem::is_directory(status)) return R::failure(path + ": is a folder");
  if (!std::filesystem::is_regular_file(status)) return R::failure(path + ": not a regular file");
  // The size is checked before reading, so a huge file is never read in.
  const auto size = std::filesystem::file_size(path, error);
  if (error) return R::failure(path + ": " + error.message());
  // Size 0 passes here so that the parser can answer with its own message for an empty file.
  if (size != kSmallBytes && size != kFullBytes && size != 0) {
    return R::failure(path + ": a palette file holds 64 or 512 colours (192 or 1536 bytes), not " +
                      std::to_string(size) + " bytes");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return R::failure(path + ": " + std::strerror(errno));
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The parser measures the bytes really read, which catches a file whose length changed after the
  // size check.
  auto table = colors_from_palette_bytes(bytes);
  if (!table) return R::failure(path + ": " + table.error());
  return table;
}
