/*
 * Gives the tests ROM lookup, scratch folders, shell commands and file decoding. Lookups and
 * decoders report failure as an empty result, which callers must check before using the value. The
 * zip writer and WAV reader build on the plain byte-file helpers, and the program check on the
 * quoting and command helpers.
 */
#include "test_support.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "image_files.h"
#include "test_roms.h"
#include "zip_writer.h"

std::string testrom_folder() {
  const std::string dir = test_roms_dir();
  if (dir.empty() || !std::filesystem::is_directory(dir)) return "";
  return dir;
}

std::string testrom(const std::string& relative) {
  std::string folder = testrom_folder();
  // Without this return, an empty folder would make the relative path resolve against the current
  // directory.
  if (folder.empty()) return "";
  std::filesystem::path p = std::filesystem::path(folder) / relative;
  return std::filesystem::is_regular_file(p) ? p.string() : "";
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varn_libretro.XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

int run_command(const std::string& command) {
  int status = std::system(command.c_str());
  // system() gives a wait status, not an exit code; a shell ended by a signal has no code to
  // extract.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool have_program(const std::string& name) {
  return run_command("command -v " + quoted(name) + " >/dev/null 2>&1") == 0;
}

std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so close them, add an escaped quote and
      // reopen: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_zip(const std::string& path, const std::string& entry_name,
               const std::vector<uint8_t>& content) {
  constexpr uint16_t kDeflate = 8;
  TestEntry entry{entry_name, kDeflate, 0, deflate_raw(content), crc_of(content), content.size()};
  write_file(path, ZipBuilder().build({entry}));
}

PngPicture read_png_xrgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Must precede PNG_IMAGE_SIZE, which takes its three bytes per pixel from this format.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  PngPicture picture{image.width, image.height, {}};
  picture.pixels.resize(std::size_t(image.width) * image.height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456; the top byte stays zero.
    picture.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
  return picture;
}

std::vector<float> read_wav_f32(const std::string& path) {
  std::vector<uint8_t> bytes = read_file(path);
  // The header varn-headless writes: RIFF, a 16-byte fmt chunk, then the data chunk.
  constexpr std::size_t kHeader = 44;
  if (bytes.size() < kHeader || std::memcmp(bytes.data() + 36, "data", 4) != 0) return {};
  // Whole samples only: 54 bytes leave 10 after the header, giving 2 floats.
  std::vector<float> samples((bytes.size() - kHeader) / 4);
  std::memcpy(samples.data(), bytes.data() + kHeader, samples.size() * 4);
  return samples;
}

uint64_t picture_hash(const std::vector<uint32_t>& pixels) {
  return fnv1a64({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4});
}
