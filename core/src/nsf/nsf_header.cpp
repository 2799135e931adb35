/*
 * Decodes the header of an NSF file into an NsfHeader, or returns a failure that gives the reason.
 * parse_nsf_header() checks the mark and the file length before it reads the other fields, because
 * the helpers index the bytes without bounds checks of their own. It then goes through the common
 * fields, the region and the chips, the version 2 extras and the program size. The address checks
 * come last, since they depend on the no-play flag, and the first check to fail decides the
 * message.
 */
#include "nsf/nsf_header.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint16_t kDefaultNtscPeriod = 16639;
constexpr uint16_t kDefaultPalPeriod = 19997;

// Low byte first: the bytes $00 $80 give $8000. The caller must make sure that both bytes exist.
uint16_t word_at(std::span<const uint8_t> f, size_t at) {
  return uint16_t(f[at] | (f[at + 1] << 8));
}

// A 32-byte text field: up to its first zero byte, control characters shown as '?'.
std::string text_at(std::span<const uint8_t> f, size_t at) {
  auto field = f.subspan(at, 32);
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  // A field without a zero byte yields all 32 characters.
  std::string text(field.begin(), end);
  for (char& c : text) {
    // The casts matter where char is signed: bytes from $80 up would otherwise compare as negative
    // and turn into '?'.
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) c = '?';
  }
  return text;
}

std::string hex4(uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "$%04X", v);
  return text;
}

std::string hex2(uint8_t v) {
  char text[4];
  std::snprintf(text, sizeof text, "$%02X", v);
  return text;
}

// The address checks of the three entry points and the load address.
std::string check_addresses(const NsfHeader& h) {
  if (h.load < 0x8000) {
    return "The load address " + hex4(h.load) + " lies below $8000";
  }
  if (h.init < 0x8000) return "The init address " + hex4(h.init) + " lies below $8000";
  // A play routine may have been copied to RAM by init; zero page and the stack cannot hold it.
  if (!h.no_play && h.play < 0x6000) {
    return "The play address " + hex4(h.play) + " lies below $6000";
  }
  // An empty string tells the caller that the addresses passed.
  return {};
}

}  // namespace

bool is_nsf(std::span<const uint8_t> file) {
  static constexpr uint8_t kMagic[5] = {'N', 'E', 'S', 'M', 0x1A};
  // The size test must come first, as the comparison reads five bytes.
  return file.size() >= 5 && std::equal(kMagic, kMagic + 5, file.begin());
}

Result<NsfHeader> parse_nsf_header(std::span<const uint8_t> f) {
  using R = Result<NsfHeader>;
  const std::string bad = "Not a playable NSF file: ";
  if (!is_nsf(f)) return R::failure(bad + "no \"NESM\" mark at its start");
  if (f.size() < kNsfHeaderBytes) {
    return R::failure(bad + "the file is shorter than its 128-byte header");
  }
  NsfHeader h;
  h.version = f[0x05];
  if (h.version == 0 || h.version > 2) {
    return R::failure(bad + "version " + std::to_string(h.version) + " is not known");
  }
  h.songs = f[0x06];
  if (h.songs == 0) return R::failure(bad + "the header declares no songs");
  // A first song of 0 or past the end is a common slip of rippers: start at song 1.
  h.first_song = f[0x07] >= 1 && f[0x07] <= h.songs ? f[0x07] : 1;
  h.load = word_at(f, 0x08);
  h.init = word_at(f, 0x0A);
  h.play = word_at(f, 0x0C);
  h.title = text_at(f, 0x0E);
  h.artist = text_at(f, 0x2E);
  h.copyright = text_at(f, 0x4E);
  h.ntsc_period_us = word_at(f, 0x6E) != 0 ? word_at(f, 0x6E) : kDefaultNtscPeriod;
  std::copy_n(f.begin() + 0x70, 8, h.banks.begin());
  h.bankswitched = std::any_of(h.banks.begin(), h.banks.end(), [](uint8_t b) { return b != 0; });
  h.pal_period_us = word_at(f, 0x78) != 0 ? word_at(f, 0x78) : kDefaultPalPeriod;
  const uint8_t region = f[0x7A];
  // Bit 1 wins over bit 0, so the values 2 and 3 both mean Dual.
  h.region = (region & 2) ? NsfRegion::Dual : (region & 1) ? NsfRegion::Pal : NsfRegion::Ntsc;

  const uint8_t chips = f[0x7B];
  if (chips & 0x04) {
    return R::failure(bad +
                      "it needs the Famicom Disk System's sound chip, which is not supported");
  }
  if (chips & 0xC0) {
    return R::failure(bad + "it names expansion sound this player does not know (byte $7B = " +
                      hex2(chips) + ")");
  }
  h.chips = {.vrc6 = (chips & 0x01) != 0,
             .vrc7 = (chips & 0x02) != 0,
             .mmc5 = (chips & 0x08) != 0,
             .n163 = (chips & 0x10) != 0,
             .sunsoft5b = (chips & 0x20) != 0};

  uint64_t data_size = f.size() - kNsfHeaderBytes;
  // For version 1 these bytes are ignored: the flags keep their false defaults and the program
  // takes up the rest of the file.
  if (h.version >= 2) {
    const uint8_t flags = f[0x7C];
    h.irq_timer = flags & 0x10;
    h.non_returning_init = flags & 0x20;
    h.no_play = flags & 0x40;
    // Chunks marked as needed for playback live in the metadata this player does not read.
    if (flags & 0x80) {
      return R::failure(bad + "it needs metadata chunks this player does not read");
    }
    // Low byte first: $00 $20 $01 gives $012000, or 73,728 bytes.
    const uint64_t length = f[0x7D] | (f[0x7E] << 8) | (uint64_t(f[0x7F]) << 16);
    if (length > data_size) {
      return R::failure(bad + "its program length of " + std::to_string(length) +
                        " bytes runs past the end of the file");
    }
    // Bytes after a shorter declared length are left out of the program.
    if (length != 0) data_size = length;
  }
  // This happens only when the file ends right after the header, because a declared length of zero
  // never replaces the size.
  if (data_size == 0) return R::failure(bad + "it holds no program data");
  h.data_size = data_size;
  if (std::string why = check_addresses(h); !why.empty()) return R::failure(bad + why);
  return h;
}
