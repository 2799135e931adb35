#pragma once
// Builds small iNES / NES 2.0 images for tests. Every PRG byte holds the number of the
// prg_unit-sized bank it lies in and every CHR byte the number of its chr_unit-sized bank, so a
// read tells which bank a window shows.
#include <cstdint>
#include <ostream>
#include <vector>

#include "cart/cart_header.h"
#include "cart/header_report.h"

struct ImageSpec {
  uint16_t mapper = 0;    // 8 bits in iNES; NES 2.0 adds bits 8-11 in byte 8
  uint8_t prg_banks = 2;  // byte 4, 16 KB units
  uint8_t chr_banks = 1;  // byte 5, 8 KB units; 0 = CHR-RAM
  uint8_t flags6 = 0;     // low nibble of byte 6: vertical, battery, trainer, four-screen
  bool nes2 = false;      // set the NES 2.0 identification in byte 7
  uint8_t submapper = 0;  // NES 2.0 only
  uint8_t byte8 = 0;      // iNES PRG-RAM size in 8 KB units (ignored for NES 2.0)
  uint8_t byte9 = 0;      // NES 2.0 size high nibbles
  uint8_t byte10 = 0;     // NES 2.0 PRG-RAM / PRG-NVRAM shifts
  uint8_t byte11 = 0;     // NES 2.0 CHR-RAM / CHR-NVRAM shifts
  uint8_t byte12 = 0;     // NES 2.0 timing
  uint8_t console = 0;    // NES 2.0 console type (byte 7 bits 0-1)
  uint64_t prg_unit = 0x4000;
  uint64_t chr_unit = 0x2000;
};

inline std::vector<uint8_t> make_header(const ImageSpec& s) {
  std::vector<uint8_t> h(16, 0);
  h[0] = 'N', h[1] = 'E', h[2] = 'S', h[3] = 0x1A;
  h[4] = s.prg_banks;
  h[5] = s.chr_banks;
  h[6] = uint8_t((s.flags6 & 0x0F) | ((s.mapper & 0x0F) << 4));
  h[7] = uint8_t(s.mapper & 0xF0);
  if (s.nes2) {
    h[7] |= uint8_t(0x08 | (s.console & 3));
    h[8] = uint8_t(((s.mapper >> 8) & 0x0F) | (s.submapper << 4));
    h[9] = s.byte9, h[10] = s.byte10, h[11] = s.byte11, h[12] = s.byte12;
  } else {
    h[8] = s.byte8;
  }
  return h;
}

// The PRG and CHR-ROM sizes the header declares, in bytes, with the NES 2.0 high nibbles.
inline uint64_t spec_prg_bytes(const ImageSpec& s) {
  uint64_t banks = s.prg_banks + (s.nes2 ? uint64_t(s.byte9 & 0x0F) << 8 : 0);
  return banks * 0x4000;
}
inline uint64_t spec_chr_bytes(const ImageSpec& s) {
  uint64_t banks = s.chr_banks + (s.nes2 ? uint64_t(s.byte9 >> 4) << 8 : 0);
  return banks * 0x2000;
}

// A whole image: header, a 512-byte trainer of $EE when flags6 asks for one, PRG-ROM, then
// CHR-ROM unless byte 5 is 0.
inline std::vector<uint8_t> make_image(const ImageSpec& s) {
  std::vector<uint8_t> image = make_header(s);
  if (s.flags6 & 0x04) image.insert(image.end(), 512, 0xEE);
  uint64_t prg = spec_prg_bytes(s);
  for (uint64_t i = 0; i < prg; ++i) image.push_back(uint8_t(i / s.prg_unit));
  if (s.chr_banks != 0) {
    uint64_t chr = spec_chr_bytes(s);
    for (uint64_t i = 0; i < chr; ++i) image.push_back(uint8_t(i / s.chr_unit));
  }
  return image;
}

// gtest prints a mismatching header in the report form.
inline void PrintTo(const CartHeader& h, std::ostream* os) {
  *os << format_header_report(h);
}
