#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console_state_helpers.h"
#include "mapper/board_table.h"
#include "state/byte_io.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Where `needle` first occurs in `hay`, or npos.
size_t find_bytes(const Bytes& hay, const Bytes& needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
  return it == hay.end() ? std::string::npos : size_t(it - hay.begin());
}

Result<std::unique_ptr<Cpu>> decode(const Bytes& bytes) {
  MemorySource source(bytes);
  return read_state(source);
}

struct BoardCase {
  std::string_view board;
  uint16_t mapper;
  uint8_t chr_banks;  // 0: CHR-RAM
  int submapper;      // a NES 2.0 submapper variant's, or -1
};

// Every mapper number and submapper variant of the board table, with CHR-ROM and with CHR-RAM.
std::vector<BoardCase> board_cases() {
  std::vector<BoardCase> cases;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
    for (uint16_t mapper : Row::mappers) {
      for (uint8_t chr_banks : {4, 0}) {
        cases.push_back({Row::Type::kTypeName, mapper, chr_banks, Row::submapper});
      }
    }
  });
  return cases;
}

// Register writes made before the first frame on boards whose IRQ counter or expansion sound
// the busy program leaves alone: the Konami counters run (never taken under SEI) and the VRC6's
// three channels play.
std::vector<std::pair<uint16_t, uint8_t>> setup_writes(uint16_t mapper) {
  switch (mapper) {
    case 21: return {{0xF000, 0x00}, {0xF002, 0x00}, {0xF004, 0x03}};
    case 25: return {{0xF000, 0x00}, {0xF002, 0x0F}, {0xF001, 0x07}};
    case 24:
      return {{0x9003, 0x00}, {0x9000, 0x3F}, {0x9001, 0x80}, {0x9002, 0x81}, {0xA002, 0x82},
              {0xB000, 0x2A}, {0xB001, 0x40}, {0xB002, 0x81}, {0xF000, 0xF0}, {0xF001, 0x02}};
    case 26:  // the VRC6b's crossed select lines
      return {{0x9003, 0x00}, {0x9000, 0x3F}, {0x9002, 0x80}, {0x9001, 0x81}, {0xA001, 0x82},
              {0xB000, 0x2A}, {0xB002, 0x40}, {0xB001, 0x81}, {0xF000, 0xF0}, {0xF002, 0x07}};
    case 67: return {{0xC800, 0x01}, {0xC800, 0x00}, {0xD800, 0x10}};  // the Sunsoft-3 counter
    case 73: return {{0xB000, 0x0F}, {0xC000, 0x03}};
    case 85: return {{0xE010, 0x10}, {0xF000, 0x03}};
    // The cycle counters of the Jaleco (8-bit field), Irem and RAMBO-1 (CPU clock) boards run,
    // and the RAMBO-1's prescaler with them; the Bandai EEPROMs are mid-transfer.
    case 18:
      return {{0x9002, 0x03}, {0xE000, 0x07}, {0xE001, 0x0C},
              {0xE002, 0x03}, {0xF000, 0x00}, {0xF001, 0x05}};
    case 64: return {{0xC000, 0x21}, {0xC001, 0x01}};
    case 65: return {{0x9005, 0x9C}, {0x9006, 0x40}, {0x9004, 0x00}, {0x9003, 0x80}};
    case 16:
    case 159:
      return {{0x800D, 0x40}, {0x800D, 0x60}, {0x800D, 0x20}, {0x800D, 0x00},
              {0x800D, 0x40}, {0x800D, 0x60}, {0x800D, 0x40}};
    case 80: return {{0x7EF8, 0xA3}};
    case 82: return {{0x7EF7, 0xCA}, {0x7EF8, 0x69}, {0x7EF9, 0x84}};
    case 153: return {{0x800D, 0x20}, {0x800B, 0x00}, {0x800C, 0x40}, {0x800A, 0x01}};
    default: return {};
  }
}

void apply_setup(Cpu& cpu, uint16_t mapper) {
  for (const auto& [addr, value] : setup_writes(mapper)) cpu.bus.write(addr, value);
}

TEST(ConsoleState, file_starts_with_header_and_the_cpu_map) {
  auto cpu = make_console(busy_image(0, 1));
  ASSERT_TRUE(cpu);
  const Bytes bytes = state_bytes(*cpu);
  const Bytes head = {0x50, 0x6F, 0x74, 0x00, 0xA1, 0xC6, 'c', 'p', 'u', 0xA9};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), head);
  // `ram`: symbol 10 is new, then a Sequence of 2048 one-byte UInts.
  EXPECT_NE(find_bytes(bytes, Bytes{0xC6, 'r', 'a', 'm', 0x90, 0x80, 0x01, 0x40, 0x00}),
            std::string::npos);
}

TEST(ConsoleState, board_map_is_tagged_with_its_type_first) {
  auto cpu = make_console(busy_image(0, 1));
  ASSERT_TRUE(cpu);
  const Bytes nrom = {0xA1, 0xE3, 'm', 'm', 'u', 0xE4, 'N', 'R', 'O', 'M'};
  EXPECT_NE(find_bytes(state_bytes(*cpu), nrom), std::string::npos);
}

TEST(ConsoleState, every_board_type_is_written_under_its_tag_and_reads_back_as_it) {
  for (const BoardCase& c : board_cases()) {
    SCOPED_TRACE(std::string(c.board) + (c.chr_banks ? " with CHR-ROM" : " with CHR-RAM"));
    auto cpu = make_console(busy_image(c.mapper, c.chr_banks, 0, c.submapper));
    ASSERT_TRUE(cpu);
    ASSERT_EQ(cpu->bus.cart->mapper->type_name(), c.board);
    apply_setup(*cpu, c.mapper);
    run_frames(*cpu, 3);
    const Bytes bytes = state_bytes(*cpu);
    auto loaded = decode(bytes);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()->bus.cart->mapper->type_name(), c.board);
    // Writing the decoded console again gives the same document.
    EXPECT_EQ(state_bytes(*loaded.value()), bytes);
  }
}

// Runs on from a state loaded into a second console of the same image and compares every
// following frame's picture and samples with the console that kept running.
// `mapper` picks the register writes that set the board's own counters and sound going first.
void expect_loaded_state_continues_exactly(const Bytes& image, uint16_t mapper = 0) {
  auto running = make_console(image);
  auto resumed = make_console(image);
  ASSERT_TRUE(running && resumed);
  apply_setup(*running, mapper);
  run_frames(*running, 20);
  running->take_samples();
  running->set_buttons(ControllerPort::One, 0x5A);
  running->set_sprite_limit(8);
  auto loaded = decode(state_bytes(*running));
  ASSERT_TRUE(loaded) << loaded.error();
  run_frames(*resumed, 7);  // a different moment, to be overwritten
  resumed->load_state(std::move(*loaded.value()));
  EXPECT_EQ(resumed->buttons(ControllerPort::One), 0x5A);
  EXPECT_EQ(resumed->sprite_limit(), 8);
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_FALSE(running->run_until_frame().has_value());
    ASSERT_FALSE(resumed->run_until_frame().has_value());
    ASSERT_TRUE(std::ranges::equal(running->frame_bytes(), resumed->frame_bytes()))
        << "frame " << frame;
    ASSERT_EQ(running->take_samples(), resumed->take_samples()) << "frame " << frame;
  }
  EXPECT_EQ(state_bytes(*running), state_bytes(*resumed));
}

TEST(ConsoleState, loaded_state_continues_exactly_like_the_uninterrupted_run) {
  for (const BoardCase& c : board_cases()) {
    SCOPED_TRACE(std::string(c.board) + (c.chr_banks ? " with CHR-ROM" : " with CHR-RAM"));
    expect_loaded_state_continues_exactly(busy_image(c.mapper, c.chr_banks, 0, c.submapper),
                                          c.mapper);
  }
}

// Under the hardware rules the PPU's I/O latch and its age are part of the machine: a state
// saved mid-run continues exactly. The rules themselves belong to the console that loads it.
TEST(ConsoleState, hardware_rules_state_continues_exactly_and_loads_under_either_rules) {
  const Bytes image = busy_image(0, 1);
  auto running = make_console(image);
  auto resumed = make_console(image);
  ASSERT_TRUE(running && resumed);
  running->set_accuracy(Accuracy::Hardware);
  resumed->set_accuracy(Accuracy::Hardware);
  run_frames(*running, 20);
  running->take_samples();
  running->bus.catch_up();
  ASSERT_NE(running->bus.ppu.io_latch, 0) << "the program's register writes drive the latch";
  const Bytes saved = state_bytes(*running);
  auto loaded = decode(saved);
  ASSERT_TRUE(loaded) << loaded.error();
  resumed->load_state(std::move(*loaded.value()));
  EXPECT_EQ(resumed->accuracy(), Accuracy::Hardware);
  EXPECT_EQ(resumed->bus.ppu.io_latch, running->bus.ppu.io_latch);
  EXPECT_EQ(resumed->bus.ppu.io_latch_age, running->bus.ppu.io_latch_age);
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_FALSE(running->run_until_frame().has_value());
    ASSERT_FALSE(resumed->run_until_frame().has_value());
    ASSERT_TRUE(std::ranges::equal(running->frame_bytes(), resumed->frame_bytes()))
        << "frame " << frame;
    ASSERT_EQ(running->take_samples(), resumed->take_samples()) << "frame " << frame;
  }
  EXPECT_EQ(state_bytes(*running), state_bytes(*resumed));
  // A console under the default rules takes the same state and keeps its own rules.
  auto plain = make_console(image);
  ASSERT_TRUE(plain);
  auto again = decode(saved);
  ASSERT_TRUE(again) << again.error();
  plain->load_state(std::move(*again.value()));
  EXPECT_EQ(plain->accuracy(), Accuracy::Default);
  EXPECT_FALSE(plain->bus.ppu.hardware_rules());
  run_frames(*plain, 2);
}

// An MMC5 image whose program keeps the board's own sound and scanline IRQ going: pulse 1 with
// a looping envelope, pulse 2 with a length count reloaded and a pitch changed by the IRQ
// handler and the main loop, the IRQ armed for line 120 with rendering on.
Bytes mmc5_sound_and_irq_image() {
  Bytes bank(0x2000, 0xEA);
  const Bytes code = {
      0x78,                                      // SEI
      0xA9, 0x40, 0x8D, 0x17, 0x40,              // no frame interrupt
      0xA9, 0x03, 0x8D, 0x15, 0x50,              // both board pulses on
      0xA9, 0xA4, 0x8D, 0x00, 0x50,              // pulse 1: duty 2, looping envelope
      0xA9, 0x50, 0x8D, 0x02, 0x50,              //   period $050
      0xA9, 0x00, 0x8D, 0x03, 0x50,              //   length load, envelope start
      0xA9, 0x9F, 0x8D, 0x04, 0x50,              // pulse 2: duty 2, constant 15
      0xA9, 0x30, 0x8D, 0x06, 0x50,              //   period $030
      0xA9, 0xF8, 0x8D, 0x07, 0x50,              //   length 30
      0xA9, 0x78, 0x8D, 0x03, 0x52,              // IRQ on line 120
      0xA9, 0x80, 0x8D, 0x04, 0x52,              // IRQ enabled
      0x8D, 0x00, 0x20,                          // NMI on
      0xA9, 0x1E, 0x8D, 0x01, 0x20,              // rendering on
      0x58,                                      // CLI
      0xE6, 0x00, 0xA5, 0x00,                    // loop ($E03C): INC $00, LDA $00
      0x8D, 0x06, 0x50,                          // pulse 2 period
      0x8D, 0x05, 0x52, 0x8D, 0x06, 0x52,        // multiplier
      0xAD, 0x05, 0x52, 0x8D, 0x00, 0x60,        // product low byte to PRG-RAM
      0x4C, 0x3C, 0xE0,                          // JMP loop
      0x48,                                      // IRQ ($E052): PHA
      0xAD, 0x04, 0x52,                          // acknowledge
      0xE6, 0x01, 0xA5, 0x01, 0x8D, 0x07, 0x50,  // INC $01, reload pulse 2 from it
      0x68, 0x40,                                // PLA, RTI
      0x40,                                      // NMI ($E05F): RTI
  };
  std::copy(code.begin(), code.end(), bank.begin());
  const uint8_t vectors[6] = {0x5F, 0xE0, 0x00, 0xE0, 0x52, 0xE0};
  std::copy(vectors, vectors + 6, bank.begin() + 0x1FFA);
  return program_image(bank, 5, 4);
}

TEST(ConsoleState, mmc5_sound_and_scanline_irq_resume_exactly) {
  const Bytes image = mmc5_sound_and_irq_image();
  auto cpu = make_console(image);
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 20);
  const std::vector<float> samples = cpu->take_samples();
  ASSERT_TRUE(std::ranges::any_of(samples, [](float s) { return s != 0.0f; }));
  EXPECT_GT(cpu->bus.ram[1], 10) << "the scanline IRQ must fire every frame";
  expect_loaded_state_continues_exactly(image);
}

TEST(ConsoleState, chr_rom_is_left_out_and_comes_from_the_running_cartridge) {
  const Bytes image = busy_image(3, 4);
  auto cpu = make_console(image);
  ASSERT_TRUE(cpu);
  const std::vector<uint8_t> chr_rom = cpu->bus.cart->chr;
  ASSERT_EQ(chr_rom.size(), 4u * 0x2000);
  const Bytes bytes = state_bytes(*cpu);
  EXPECT_LT(bytes.size(), chr_rom.size()) << "CHR-ROM must not be in the state";
  auto loaded = decode(bytes);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_TRUE(loaded.value()->bus.cart->chr.empty());
  EXPECT_TRUE(loaded.value()->bus.cart->prg.empty());
  cpu->load_state(std::move(*loaded.value()));
  EXPECT_EQ(cpu->bus.cart->chr, chr_rom);
}

TEST(ConsoleState, chr_ram_contents_are_saved) {
  auto cpu = make_console(busy_image(2, 0));
  ASSERT_TRUE(cpu);
  for (size_t i = 0; i < cpu->bus.cart->chr.size(); ++i) cpu->bus.cart->chr[i] = uint8_t(i * 7);
  const std::vector<uint8_t> chr_ram = cpu->bus.cart->chr;
  auto loaded = decode(state_bytes(*cpu));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded.value()->bus.cart->chr, chr_ram);
  auto other = make_console(busy_image(2, 0));
  other->load_state(std::move(*loaded.value()));
  EXPECT_EQ(other->bus.cart->chr, chr_ram);
}

// After its eighth bit a controller port rests at index 8 and reports 1; a state saved then
// loads and goes on doing so.
TEST(ConsoleState, a_controller_with_every_bit_out_loads) {
  auto cpu = make_console(busy_image(0, 1));
  ASSERT_TRUE(cpu);
  cpu->bus.write(0x4016, 1);
  cpu->bus.write(0x4016, 0);
  for (int i = 0; i < 8; ++i) cpu->bus.read(0x4016);
  ASSERT_EQ(cpu->bus.joypad.button_idx1, 8);
  auto loaded = decode(state_bytes(*cpu));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded.value()->bus.joypad.button_idx1, 8);
  EXPECT_EQ(loaded.value()->bus.read(0x4016), 0x41);
}

// UxROM's board map holds one field after the tag; moving the tag behind it, and adding
// entries no record knows (in the board map and at the top), loads the same console.
TEST(ConsoleState, reordered_board_map_and_unknown_entries_load_the_same_state) {
  auto cpu = make_console(busy_image(2, 0));
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 2);
  const Bytes bytes = state_bytes(*cpu);
  const Bytes tag = {0xE3, 'm', 'm', 'u', 0xE5, 'U', 'x', 'R', 'O', 'M'};
  const Bytes field = {0xEB, 'b', 'a', 'n', 'k', 'e', 'd', '_', 'p', 'a', 'g', 'e', 0x40, 0x00};
  Bytes board = {0xA2};
  board.insert(board.end(), tag.begin(), tag.end());
  board.insert(board.end(), field.begin(), field.end());
  const size_t at = find_bytes(bytes, board);
  ASSERT_NE(at, std::string::npos);

  Bytes moved = {0xA3};
  moved.insert(moved.end(), field.begin(), field.end());
  const Bytes extra = {0xE3, 'z', 'z', 'z', 0x82, 0x40, 0x01, 0x40, 0x02};  // "zzz": [1, 2]
  moved.insert(moved.end(), extra.begin(), extra.end());
  moved.insert(moved.end(), tag.begin(), tag.end());
  Bytes edited(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
  edited.insert(edited.end(), moved.begin(), moved.end());
  edited.insert(edited.end(), bytes.begin() + std::ptrdiff_t(at + board.size()), bytes.end());
  // One more top-level entry after `cpu`, under a new symbol.
  edited[4] = 0xA2;
  const Bytes top_extra = {0xCE, 'u', 'n', 'k', 'n', 'o', 'w', 'n', 0x40, 0x07};
  edited.insert(edited.end(), top_extra.begin(), top_extra.end());

  auto loaded = decode(edited);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(state_bytes(*loaded.value()), bytes);
}

}  // namespace
