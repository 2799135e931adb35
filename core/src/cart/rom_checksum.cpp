/*
 * Computes a table-driven CRC-32, carrying one running value through PRG-ROM and then CHR-ROM, so
 * the result equals that of the two joined.
 */
#include "cart/rom_checksum.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = make_table();

uint32_t update(uint32_t crc, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace

uint32_t rom_checksum(std::span<const uint8_t> prg, std::span<const uint8_t> chr_rom) {
  // Inverted only once, after both spans; two empty spans give 0.
  return ~update(update(~0u, prg), chr_rom);
}
