#pragma once
// Builds small NSF music files for tests: a 128-byte header from a few fields, then the program.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TestNsf {
  uint8_t version = 1;
  uint8_t songs = 1;
  uint8_t first_song = 1;
  uint16_t load = 0x8000;
  uint16_t init = 0x8000;
  uint16_t play = 0x8000;
  std::string title = "Title";
  std::string artist = "Artist";
  std::string copyright = "2027";
  uint16_t ntsc_period_us = 16639;
  std::array<uint8_t, 8> banks{};
  uint16_t pal_period_us = 19997;
  uint8_t region = 0;
  uint8_t chips = 0;
  uint8_t nsf2_flags = 0;
  uint32_t nsf2_length = 0;  // 24 bits
  std::vector<uint8_t> program;
};

inline std::vector<uint8_t> make_nsf(const TestNsf& t) {
  std::vector<uint8_t> f(0x80, 0);
  const uint8_t magic[5] = {'N', 'E', 'S', 'M', 0x1A};
  std::copy(magic, magic + 5, f.begin());
  f[0x05] = t.version;
  f[0x06] = t.songs;
  f[0x07] = t.first_song;
  auto word = [&f](size_t at, uint16_t v) {
    f[at] = uint8_t(v & 0xFF);
    f[at + 1] = uint8_t(v >> 8);
  };
  auto text = [&f](size_t at, const std::string& s) {
    std::copy_n(s.begin(), std::min<size_t>(s.size(), 32), f.begin() + std::ptrdiff_t(at));
  };
  word(0x08, t.load);
  word(0x0A, t.init);
  word(0x0C, t.play);
  text(0x0E, t.title);
  text(0x2E, t.artist);
  text(0x4E, t.copyright);
  word(0x6E, t.ntsc_period_us);
  std::copy(t.banks.begin(), t.banks.end(), f.begin() + 0x70);
  word(0x78, t.pal_period_us);
  f[0x7A] = t.region;
  f[0x7B] = t.chips;
  f[0x7C] = t.nsf2_flags;
  f[0x7D] = uint8_t(t.nsf2_length);
  f[0x7E] = uint8_t(t.nsf2_length >> 8);
  f[0x7F] = uint8_t(t.nsf2_length >> 16);
  f.insert(f.end(), t.program.begin(), t.program.end());
  return f;
}
