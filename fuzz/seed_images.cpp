#include "seed_images.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bus/console.h"

namespace {

// One ROM per board and memory layout the shared ROMs have: NROM with CHR-ROM, MMC1 with 256 KB
// of PRG-ROM and CHR-RAM, MMC3.
constexpr const char* kBaseRoms[] = {
    "nes15-1.0.0/nes15-NTSC.nes",
    "instr_test-v5/official_only.nes",
    "stomper/smwstomp.nes",
};
// The bases whose header is also rewritten for every board.
constexpr size_t kVariedBases = 2;

// 16 KB NROM whose program is JMP $C000.
std::vector<uint8_t> built_in_image() {
  std::vector<uint8_t> image(16 + 0x4000, 0xEA);
  const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1};
  std::copy(std::begin(header), std::end(header), image.begin());
  image[16] = 0x4C, image[17] = 0x00, image[18] = 0xC0;
  image[16 + 0x3FFC] = 0x00, image[16 + 0x3FFD] = 0xC0;
  image.resize(image.size() + 0x2000, 0);
  return image;
}

bool console_accepts(const std::vector<uint8_t>& image) {
  return Cpu::create(image).ok();
}

// The image with iNES mapper number `mapper` (0-255) in header bytes 6 and 7.
std::vector<uint8_t> with_mapper(std::vector<uint8_t> image, uint8_t mapper) {
  image[6] = uint8_t((image[6] & 0x0F) | (mapper << 4));
  image[7] = uint8_t((image[7] & 0x0F) | (mapper & 0xF0));
  return image;
}

// The image as NES 2.0 with the given timing (byte 12: 1 PAL, 3 Dendy) and 8 KB of PRG-RAM.
std::vector<uint8_t> with_nes2_timing(std::vector<uint8_t> image, uint8_t timing) {
  const bool chr_ram = image[5] == 0;
  image[7] = uint8_t((image[7] & 0xF0) | 0x08);
  image[8] = 0, image[9] = 0;
  image[10] = 0x07;
  image[11] = chr_ram ? 0x07 : 0x00;
  image[12] = timing;
  return image;
}

void add_variants(const std::string& base, const std::vector<uint8_t>& image,
                  std::vector<SeedImage>& out) {
  const uint8_t own = uint8_t((image[6] >> 4) | (image[7] & 0xF0));
  for (int mapper = 0; mapper < 256; ++mapper) {
    if (mapper == own) continue;
    std::vector<uint8_t> variant = with_mapper(image, uint8_t(mapper));
    if (console_accepts(variant)) {
      out.push_back({base + "-mapper" + std::to_string(mapper), std::move(variant)});
    }
  }
  out.push_back({base + "-pal", with_nes2_timing(image, 1)});
  out.push_back({base + "-dendy", with_nes2_timing(image, 3)});
}

}  // namespace

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string test_rom_dir() {
  if (const char* env = std::getenv("VARN_TESTROMS_DIR"); env && *env) return env;
  return VARN_FUZZ_TESTROMS_DIR;
}

std::vector<SeedImage> seed_images(const std::string& rom_dir) {
  std::vector<SeedImage> out;
  std::vector<SeedImage> varied;
  for (size_t i = 0; i < std::size(kBaseRoms) && !rom_dir.empty(); ++i) {
    std::filesystem::path path = std::filesystem::path(rom_dir) / kBaseRoms[i];
    std::vector<uint8_t> bytes = read_file(path);
    if (bytes.size() < 16) continue;
    SeedImage base{path.stem().string(), std::move(bytes)};
    if (i < kVariedBases) varied.push_back(base);
    out.push_back(std::move(base));
  }
  if (out.empty()) {
    out.push_back({"built-in", built_in_image()});
    varied = out;
  }
  for (const SeedImage& base : varied) add_variants(base.name, base.bytes, out);
  return out;
}
