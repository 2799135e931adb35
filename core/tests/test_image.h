#pragma once
// Builds small iNES / NES 2.0 images for tests. Every PRG byte holds the number of the
// prg_unit-sized bank it lies in and every CHR byte the number of its chr_unit-sized bank, so a
// read tells which bank a window shows.
#include <cstdint>
#include <ostream>
#include <vector>

#include "cart/cart_header.h"
#include "cart/header_report.h"

struct TestImage {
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

// The byte 6 bits that give a header's nametable arrangement: vertical, or four-screen; no bit is
// horizontal (one-screen arrangements are the boards' own).
inline uint8_t mirroring_flags(Mirroring m) {
  return m == Mirroring::Vertical ? 0x01 : m == Mirroring::FourScreen ? 0x08 : 0x00;
}

inline std::vector<uint8_t> make_header(const TestImage& t) {
  std::vector<uint8_t> h(16, 0);
  h[0] = 'N', h[1] = 'E', h[2] = 'S', h[3] = 0x1A;
  h[4] = t.prg_banks;
  h[5] = t.chr_banks;
  h[6] = uint8_t((t.flags6 & 0x0F) | ((t.mapper & 0x0F) << 4));
  h[7] = uint8_t(t.mapper & 0xF0);
  if (t.nes2) {
    h[7] |= uint8_t(0x08 | (t.console & 3));
    h[8] = uint8_t(((t.mapper >> 8) & 0x0F) | (t.submapper << 4));
    h[9] = t.byte9, h[10] = t.byte10, h[11] = t.byte11, h[12] = t.byte12;
  } else {
    h[8] = t.byte8;
  }
  return h;
}

// The PRG and CHR-ROM sizes the header declares, in bytes, with the NES 2.0 high nibbles.
inline uint64_t image_prg_bytes(const TestImage& t) {
  uint64_t banks = t.prg_banks + (t.nes2 ? uint64_t(t.byte9 & 0x0F) << 8 : 0);
  return banks * 0x4000;
}
inline uint64_t image_chr_bytes(const TestImage& t) {
  uint64_t banks = t.chr_banks + (t.nes2 ? uint64_t(t.byte9 >> 4) << 8 : 0);
  return banks * 0x2000;
}

// A whole image: header, a 512-byte trainer of $EE when flags6 asks for one, PRG-ROM, then
// CHR-ROM unless byte 5 is 0.
inline std::vector<uint8_t> make_image(const TestImage& t) {
  std::vector<uint8_t> image = make_header(t);
  const uint64_t prg = image_prg_bytes(t);
  image.reserve(image.size() + 512 + prg + image_chr_bytes(t));
  if (t.flags6 & 0x04) image.insert(image.end(), 512, 0xEE);
  for (uint64_t i = 0; i < prg; ++i) image.push_back(uint8_t(i / t.prg_unit));
  if (t.chr_banks != 0) {
    uint64_t chr = image_chr_bytes(t);
    for (uint64_t i = 0; i < chr; ++i) image.push_back(uint8_t(i / t.chr_unit));
  }
  return image;
}

// gtest prints a mismatching header in the report form.
inline void PrintTo(const CartHeader& h, std::ostream* os) {
  *os << format_header_report(h);
}
