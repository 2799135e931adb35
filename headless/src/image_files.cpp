/*
 * Writes mono float audio as a WAV file, reads a whole text file under a size limit, and hashes
 * bytes with 64-bit FNV-1a. Failures come back as values: the writer returns an error text, empty
 * on success, and the reader a Result. The hash cannot fail.
 */
#include "image_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "persist/whole_file.h"
#include "state/byte_io.h"

namespace {

// Appends the low bytes of value, lowest first, as RIFF fields need on any host: 36 in 4 bytes
// gives 24 00 00 00.
void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string write_wav_mono_f32(const std::string& path, std::span<const float> samples,
                               uint32_t rate) {
  std::string header;
  uint32_t data_bytes = uint32_t(samples.size() * 4);
  header += "RIFF";
  // Counts what follows this field: 36 more header bytes plus the samples. One second at 44,100 Hz
  // has 176,400 data bytes, so 176,436 goes here.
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
  FileHandle f(std::fopen(path.c_str(), "wb"));
  if (!f) return path + ": " + std::strerror(errno);
  bool ok = std::fwrite(header.data(), 1, header.size(), f.get()) == header.size();
  if (ok && !samples.empty())
    ok = std::fwrite(samples.data(), 4, samples.size(), f.get()) == samples.size();
  // Closing writes the C library's buffer out; a full disk may show only there.
  if (!ok || std::fclose(f.release()) != 0) return path + ": " + std::strerror(errno);
  return {};
}

Result<std::string> read_text_file(const std::string& path, size_t max_bytes) {
  // Named on the command line: a pipe is read as the file it stands for.
  WholeFile file = read_whole_file(path, max_bytes, Pipes::Accept);
  if (file.error == EFBIG) {
    return Result<std::string>::failure(path + ": " + file.error_text() + " (more than " +
                                        std::to_string(max_bytes) + " bytes)");
  }
  if (!file.ok()) return Result<std::string>::failure(path + ": " + file.error_text());
  return std::string(file.bytes.begin(), file.bytes.end());
}

uint64_t fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    // FNV-1a mixes the byte in before multiplying; swapping the two steps gives different hashes.
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}
