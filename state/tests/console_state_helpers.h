#pragma once
// Consoles built from small images whose program keeps every part of the machine busy: it
// writes the board's registers, PRG-RAM, the nametables through $2006 / $2007 and the sound
// registers in a loop, with rendering, NMI and sound on. Every 8 KB PRG bank holds the same
// code, so whichever bank a board shows at $E000 runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bus/console.h"
#include "persist/state_file.h"
#include "state/byte_io.h"
#include "test_image.h"

inline std::vector<uint8_t> busy_program_bank() {
  std::vector<uint8_t> bank(0x2000, 0xEA);  // NOP
  const std::vector<uint8_t> code = {
      0x78,                          // SEI
      0xA9, 0x1E, 0x8D, 0x01, 0x20,  // rendering on
      0xA9, 0x0F, 0x8D, 0x15, 0x40,  // four channels on
      0xA9, 0xBF, 0x8D, 0x00, 0x40,  // pulse 1: duty 2, constant volume 15
      0xA9, 0x80, 0x8D, 0x00, 0x20,  // NMI on
      // loop ($E015)
      0xE6, 0x00,                          // INC $00
      0xA5, 0x00,                          // LDA $00
      0x8D, 0x02, 0x40,                    // pulse 1 period
      0x8D, 0x0A, 0x40,                    // triangle period
      0x8D, 0x00, 0x60,                    // PRG-RAM (board register on some boards)
      0x8D, 0xF8, 0x5F,                    // $5FF8 board register
      0x8D, 0x00, 0x80, 0x8D, 0x01, 0x80,  // $8000 / $8001
      0x8D, 0x00, 0xA0, 0x8D, 0x00, 0xC0,  // $A000 / $C000
      0x8D, 0x01, 0xE0,                    // $E001
      0xA9, 0x20, 0x8D, 0x06, 0x20,        // $2006 = $20
      0xA5, 0x00, 0x8D, 0x06, 0x20,        // $2006 = counter
      0x8D, 0x07, 0x20,                    // $2007 = counter
      0x4C, 0x15, 0xE0,                    // JMP loop
  };
  std::copy(code.begin(), code.end(), bank.begin());
  bank[0x50] = 0x40;  // RTI at $E050 for NMI and IRQ
  const uint8_t vectors[6] = {0x50, 0xE0, 0x00, 0xE0, 0x50, 0xE0};
  std::copy(vectors, vectors + 6, bank.begin() + 0x1FFA);
  return bank;
}

// An image for the board with `mapper` whose every 8 KB PRG bank holds `bank`, then CHR-ROM
// (chr_banks of 8 KB, bytes numbered) or CHR-RAM when chr_banks is 0. A submapper of 0 or more
// makes it a NES 2.0 image that names it.
inline std::vector<uint8_t> program_image(const std::vector<uint8_t>& bank, uint16_t mapper,
                                          uint8_t chr_banks, uint8_t flags6 = 0,
                                          int submapper = -1) {
  const TestImage layout{.mapper = mapper,
                         .prg_banks = 8,
                         .chr_banks = chr_banks,
                         .flags6 = flags6,
                         .nes2 = submapper >= 0,
                         .submapper = uint8_t(submapper < 0 ? 0 : submapper)};
  // Header, PRG banks of the program, then numbered CHR-ROM banks (no trainer).
  std::vector<uint8_t> image = make_header(layout);
  for (uint64_t at = 0; at < image_prg_bytes(layout); at += bank.size()) {
    image.insert(image.end(), bank.begin(), bank.end());
  }
  for (uint64_t i = 0; i < image_chr_bytes(layout); ++i) image.push_back(uint8_t(i / 0x2000));
  return image;
}

// The busy program's image for the board with `mapper`.
inline std::vector<uint8_t> busy_image(uint16_t mapper, uint8_t chr_banks, uint8_t flags6 = 0,
                                       int submapper = -1) {
  return program_image(busy_program_bank(), mapper, chr_banks, flags6, submapper);
}

inline std::unique_ptr<Cpu> make_console(const std::vector<uint8_t>& image) {
  auto created = Cpu::create(image);
  if (!created) ADD_FAILURE() << created.error();
  return created ? std::make_unique<Cpu>(std::move(created).value()) : nullptr;
}

inline std::vector<uint8_t> state_bytes(Cpu& cpu) {
  MemorySink sink;
  auto failure = write_state(cpu, sink);
  EXPECT_FALSE(failure.has_value()) << *failure;
  return sink.bytes();
}

inline void run_frames(Cpu& cpu, int frames) {
  for (int i = 0; i < frames; ++i) ASSERT_FALSE(cpu.run_until_frame().has_value());
}
