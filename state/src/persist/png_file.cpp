/*
 * Encodes a pixel buffer through libpng straight into the named file, one row at a time. The size
 * check comes before the file is opened, so a short buffer leaves an existing file untouched.
 */
#include "persist/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state/byte_io.h"

std::string write_png_rgba(const std::string& path, std::span<const uint8_t> rgba, int width,
                           int height) {
  if (rgba.size() < size_t(width) * size_t(height) * 4) return "frame smaller than its size";
  FileHandle f(std::fopen(path.c_str(), "wb"));
  if (!f) return path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "cannot create PNG writer";
  png_infop info = png_create_info_struct(png);
  // A libpng error in the calls below jumps back here with a nonzero value, so this branch cleans
  // up for them too. The jump point must be set before the first of those calls.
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
  // Closing writes the C library's buffer out; a full disk may show only there.
  if (std::fclose(f.release()) != 0) return path + ": " + std::strerror(errno);
  return {};
}
