#include "image_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string write_png_rgba(const std::string& path, std::span<const uint8_t> rgba, int width,
                           int height) {
  if (rgba.size() < size_t(width) * size_t(height) * 4) return "frame smaller than its size";
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "cannot create PNG writer";
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return path + ": PNG write failed";
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(f.get()) != 0) return path + ": " + std::strerror(errno);
  return {};
}

std::string write_wav_mono_f32(const std::string& path, std::span<const float> samples,
                               uint32_t rate) {
  std::string header;
  uint32_t data_bytes = uint32_t(samples.size() * 4);
  header += "RIFF";
  put_le(header, 36 + data_bytes, 4);
  header += "WAVEfmt ";
  put_le(header, 16, 4);
  put_le(header, 3, 2);  // IEEE float
  put_le(header, 1, 2);  // mono
  put_le(header, rate, 4);
  put_le(header, rate * 4, 4);
  put_le(header, 4, 2);
  put_le(header, 32, 2);
  header += "data";
  put_le(header, data_bytes, 4);
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return path + ": " + std::strerror(errno);
  bool ok = std::fwrite(header.data(), 1, header.size(), f.get()) == header.size();
  if (ok && !samples.empty())
    ok = std::fwrite(samples.data(), 4, samples.size(), f.get()) == samples.size();
  if (!ok || std::fflush(f.get()) != 0) return path + ": " + std::strerror(errno);
  return {};
}

Result<std::string> read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<std::string>::failure(path + ": " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

uint64_t fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}
