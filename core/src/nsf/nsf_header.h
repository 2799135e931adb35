#pragma once
// The 128-byte header of an NSF music file (versions 1 and 2) and the program data after it.
//
//   $00  "NESM" $1A    $05  version      $06  songs        $07  first song (1-based)
//   $08  load address  $0A  init address $0C  play address
//   $0E  title         $2E  artist       $4E  copyright    (32 bytes each, zero-padded)
//   $6E  NTSC play period in microseconds                  $70-$77  initial 4 KB banks
//   $78  PAL play period in microseconds                   $7A  region: bit 0 PAL, bit 1 both
//   $7B  expansion sound: bit 0 VRC6, 1 VRC7, 2 FDS, 3 MMC5, 4 N163, 5 5B
//   $7C  NSF2 flags: bit 4 IRQ timer, 5 non-returning init, 6 no play, 7 mandatory metadata
//   $7D  NSF2 program length (24 bits; 0: the program runs to the end of the file)
// Any non-zero initial bank byte makes the tune bank-switched through $5FF8-$5FFF.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

enum class NsfRegion : uint8_t { Ntsc, Pal, Dual };

// The expansion sound chips a tune writes to.
struct NsfChips {
  bool vrc6 = false;
  bool vrc7 = false;
  bool mmc5 = false;
  bool n163 = false;
  bool sunsoft5b = false;
  friend bool operator==(const NsfChips&, const NsfChips&) = default;
};

struct NsfHeader {
  uint8_t version = 1;
  uint8_t songs = 1;
  uint8_t first_song = 1;  // 1-based, within 1..songs
  uint16_t load = 0x8000;
  uint16_t init = 0x8000;
  uint16_t play = 0x8000;
  std::string title;
  std::string artist;
  std::string copyright;
  uint16_t ntsc_period_us = 16639;
  uint16_t pal_period_us = 19997;
  std::array<uint8_t, 8> banks{};
  bool bankswitched = false;
  NsfRegion region = NsfRegion::Ntsc;
  NsfChips chips;
  bool irq_timer = false;           // NSF2: $401B-$401D and the IRQ vector in RAM
  bool non_returning_init = false;  // NSF2: play is driven by NMI while init may loop forever
  bool no_play = false;             // NSF2: play is never called
  uint64_t data_offset = 0x80;      // the program data in the file
  uint64_t data_size = 0;
};

inline constexpr uint64_t kNsfHeaderBytes = 0x80;

// Whether the bytes start with the NSF magic.
bool is_nsf(std::span<const uint8_t> file);
// Decodes and checks the header, or says why the file cannot be played.
Result<NsfHeader> parse_nsf_header(std::span<const uint8_t> file);
