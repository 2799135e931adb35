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

// A tune that keeps the player busy: init (Y = 0) starts a VRC6 pulse, an MMC5 pulse and the IRQ
// timer; the second init (Y = $80) counts in $40 forever. play ($8040) bends both pulses; the IRQ
// handler ($8060) counts in $30.
inline std::vector<uint8_t> busy_nsf(uint8_t chips, uint8_t nsf2_flags) {
  TestNsf t;
  t.version = 2;
  t.chips = chips;
  t.nsf2_flags = nsf2_flags;
  t.init = 0x8000;
  t.play = 0x8040;
  t.program.assign(0x100, 0xEA);
  const std::vector<uint8_t> init = {
      0xC0, 0x80, 0xF0, 0x30,                          // CPY #$80, BEQ loop
      0xA9, 0xBF, 0x8D, 0x00, 0x90,                    // VRC6 pulse 1: duty 50 %, volume 15
      0xA9, 0x40, 0x8D, 0x01, 0x90,                    //   period low
      0xA9, 0x81, 0x8D, 0x02, 0x90,                    //   on, period high 1
      0xA9, 0x01, 0x8D, 0x15, 0x50,                    // MMC5 pulse 1 on
      0xA9, 0xBF, 0x8D, 0x00, 0x50,                    //   duty 50 %, constant volume 15
      0xA9, 0x80, 0x8D, 0x02, 0x50,                    //   period low
      0xA9, 0x08, 0x8D, 0x03, 0x50,                    //   length, period high 0
      0xA9, 0x60, 0x8D, 0xFE, 0xFF,                    // IRQ vector RAM: $8060
      0xA9, 0x80, 0x8D, 0xFF, 0xFF, 0x4C, 0x70, 0x80,  // JMP timer set-up
      0xE6, 0x40, 0x4C, 0x34, 0x80,                    // loop ($8034): INC $40, JMP loop
  };
  const std::vector<uint8_t> timer = {
      0xA9, 0x33, 0x8D, 0x1B, 0x40,                                // reload $0733
      0xA9, 0x07, 0x8D, 0x1C, 0x40, 0xA9, 0x01, 0x8D, 0x1D, 0x40,  // run
      0x58, 0x60,                                                  // CLI, RTS
  };
  const std::vector<uint8_t> play = {
      0xE6, 0x10, 0xA5, 0x10,  // INC $10, LDA $10
      0x8D, 0x01, 0x90,        // VRC6 period low
      0x8D, 0x02, 0x50,        // MMC5 period low
      0x60,
  };
  const std::vector<uint8_t> irq = {0xE6, 0x30, 0x2C, 0x1D, 0x40, 0x40};  // INC $30, BIT $401D, RTI
  std::copy(init.begin(), init.end(), t.program.begin());
  std::copy(play.begin(), play.end(), t.program.begin() + 0x40);
  std::copy(irq.begin(), irq.end(), t.program.begin() + 0x60);
  std::copy(timer.begin(), timer.end(), t.program.begin() + 0x70);
  return make_nsf(t);
}
