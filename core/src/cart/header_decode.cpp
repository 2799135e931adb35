#include "cart/header_decode.h"

#include <string>

#include "cart/mapper_names.h"

namespace {

constexpr uint64_t kPrgBankBytes = 16384;
constexpr uint64_t kChrBankBytes = 8192;

bool is_title_space(uint8_t c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// The 16 bytes just before image offset prg_size often hold the game's name. Decoding them as
// UTF-8 and keeping only ASCII graphic and white-space characters keeps exactly the ASCII bytes
// of that set: every byte of a multi-byte or invalid sequence is $80 or above, and an invalid
// lead byte never swallows a following ASCII byte. So the filter works byte by byte.
std::string decode_title(std::span<const uint8_t> image, uint64_t prg_size) {
  if (prg_size < 16 || prg_size > image.size()) return {};
  std::string title;
  for (uint64_t i = prg_size - 16; i < prg_size; ++i) {
    uint8_t c = image[i];
    if ((c >= 0x21 && c <= 0x7E) || is_title_space(c)) title.push_back(char(c));
  }
  size_t first = 0;
  while (first < title.size() && is_title_space(uint8_t(title[first]))) ++first;
  size_t last = title.size();
  while (last > first && is_title_space(uint8_t(title[last - 1]))) --last;
  return title.substr(first, last - first);
}

// NES 2.0 memory sizes: a shift count in one nibble, 0 meaning none.
uint64_t shift_size(uint8_t nibble) {
  return nibble == 0 ? 0 : uint64_t(64) << nibble;
}

void decode_ines(std::span<const uint8_t> image, CartHeader& h) {
  const uint8_t b6 = image[6], b7 = image[7];
  h.prg_16kb_banks = image[4];
  h.prg_size = h.prg_16kb_banks * kPrgBankBytes;
  h.uses_chr_ram = image[5] == 0;
  h.chr_8kb_banks = image[5] == 0 ? 1 : image[5];
  h.chr_size = h.chr_8kb_banks * kChrBankBytes;
  h.chr_ram_size = image[5] == 0 ? kChrBankBytes : 0;
  h.has_alt_mirroring = (b6 & 0x08) != 0;
  h.mirroring = h.has_alt_mirroring ? Mirroring::FourScreen
                : (b6 & 0x01)       ? Mirroring::Vertical
                                    : Mirroring::Horizontal;
  h.has_battery = (b6 & 0x02) != 0;
  h.has_trainer = (b6 & 0x04) != 0;
  h.mapper = uint16_t((b7 & 0xF0) | (b6 >> 4));
  h.mapper_name = std::string(mapper_name(h.mapper));
  h.format = (b7 & 0x0C) == 0x08 ? HeaderFormat::Nes2_0 : HeaderFormat::INes;
  h.prg_ram_size = uint64_t(image[8]) * 8192;  // 8 KB units; 0 means the 8 KB of old images
  h.console_type = ConsoleType::NES;
  h.timing = CartTiming::Unknown;
  h.submapper = 0;
  h.eeprom_size = 0;
  h.chr_nvram_size = 0;
  h.game_title = decode_title(image, h.prg_size);
}

void adjust_nes2_name(CartHeader& h) {
  if (h.mapper == 1) {
    if (h.submapper == 1) h.mapper_name += "/SURom";
    if (h.submapper == 2) h.mapper_name += "/SORom";
    if (h.submapper == 4) h.mapper_name += "/SXRom";
  } else if (h.mapper == 4 && h.submapper == 1) {
    h.mapper_name = "MMC6";
  } else if (h.mapper == 34) {
    if (h.submapper == 1) h.mapper_name = "NINA-001";
    if (h.submapper == 2) h.mapper_name = "BNROM";
  }
}

void decode_nes2(std::span<const uint8_t> image, CartHeader& h) {
  const uint8_t b8 = image[8], b9 = image[9];
  h.console_type = static_cast<ConsoleType>(image[7] & 3);
  h.mapper = uint16_t(h.mapper | ((b8 & 7) << 8));
  h.submapper = uint8_t(b8 >> 4);
  adjust_nes2_name(h);
  h.prg_16kb_banks = image[4] | (uint64_t(b9 & 0x0F) << 8);
  h.prg_size = h.prg_16kb_banks * kPrgBankBytes;
  h.chr_8kb_banks = image[5] + uint64_t(b9 >> 4) * 256;
  h.chr_size = h.chr_8kb_banks * kChrBankBytes;
  h.prg_ram_size = shift_size(image[10] & 0x0F);
  h.eeprom_size = shift_size(image[10] >> 4);
  h.chr_ram_size = shift_size(image[11] & 0x0F);
  h.chr_nvram_size = shift_size(image[11] >> 4);
  h.timing = static_cast<CartTiming>(image[12] & 3);
}

}  // namespace

Result<CartHeader> decode_header(std::span<const uint8_t> image) {
  if (image.size() < 16 || image[0] != 0x4E || image[1] != 0x45 || image[2] != 0x53 ||
      image[3] != 0x1A) {
    return Result<CartHeader>::failure("Nintendo header magic values not found");
  }
  CartHeader h;
  decode_ines(image, h);
  if (h.format == HeaderFormat::INes) return h;
  if ((image[9] & 0x0F) == 0x0F || (image[9] >> 4) == 0x0F) {
    return Result<CartHeader>::failure(
        "NES 2.0 'exponent-multiplier' notation for ROM sizes not implemented");
  }
  decode_nes2(image, h);
  return h;
}
