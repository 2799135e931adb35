/*
 * Checks what decode_header makes of iNES and NES 2.0 images and how format_header_report prints
 * the result. The tests describe a cartridge as a TestImage, let make_header or make_image turn it
 * into bytes, patch single bytes where a case needs an odd header, and compare the decoded fields.
 * Inputs that must decode mostly go through decode_ok, while rejected ones call decode_header
 * directly and compare the error text word for word.
 */
#include "cart/header_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cart/header_report.h"
#include "cart/mapper_names.h"
#include "test_image.h"

namespace {

// EXPECT_TRUE does not end the test, so a failed decode logs its error and hands back a default
// CartHeader instead of calling value() on a result that holds none.
CartHeader decode_ok(const std::vector<uint8_t>& image) {
  auto h = decode_header(image);
  EXPECT_TRUE(h.ok()) << h.error();
  return h.ok() ? h.value() : CartHeader{};
}

struct DecodeCase {
  const char* name;
  TestImage image;
  // Compared as a whole, so a field left out of a case still asserts its default, for instance no
  // battery or zero EEPROM.
  CartHeader expected;
};

// googletest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase; without it a failing case could be shown as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class HeaderDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(HeaderDecode, decodes_every_field) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode_ok(make_image(c.image)), c.expected);
}

// In NES 2.0, byte 9 extends the bank counts, low nibble for PRG and high for CHR: 0x10 with 3 CHR
// banks gives 0x103 = 259. A non-zero RAM nibble n in bytes 10 and 11 means 64 << n bytes, so byte
// 11 = 0x97 is 8192 of CHR-RAM and 32768 of CHR-NVRAM. uses_chr_ram follows the missing CHR-ROM,
// not the RAM size, so that case leaves it false. The case names become test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderDecode,
    testing::Values(
        DecodeCase{"ines_nrom_32k_vertical",
                   {.mapper = 0, .prg_banks = 2, .chr_banks = 1, .flags6 = 0x01},
                   {.game_title = "",
                    .mirroring = Mirroring::Vertical,
                    .mapper_name = "NROM",
                    .prg_16kb_banks = 2,
                    .chr_8kb_banks = 1,
                    .prg_size = 32768,
                    .chr_size = 8192}},
        // Byte 5 = 0: CHR-RAM of 8 KB, but chr_8kb_banks still counts one bank.
        DecodeCase{"ines_chr_ram",
                   {.mapper = 2, .prg_banks = 8, .chr_banks = 0},
                   {.game_title = "",
                    .mapper = 2,
                    .mapper_name = "UxROM",
                    .prg_16kb_banks = 8,
                    .chr_8kb_banks = 1,
                    .prg_size = 131072,
                    .chr_size = 8192,
                    .uses_chr_ram = true,
                    .chr_ram_size = 8192}},
        // Bit 3 wins over bit 0; battery, trainer and PRG-RAM in 8 KB units.
        DecodeCase{"ines_four_screen_battery_trainer",
                   {.mapper = 0x42, .prg_banks = 1, .chr_banks = 2, .flags6 = 0x0F, .byte8 = 2},
                   {.game_title = "",
                    .has_trainer = true,
                    .mirroring = Mirroring::FourScreen,
                    .has_alt_mirroring = true,
                    .mapper = 0x42,
                    .mapper_name = "GxROM",
                    .prg_16kb_banks = 1,
                    .chr_8kb_banks = 2,
                    .prg_size = 16384,
                    .chr_size = 16384,
                    .has_battery = true,
                    .prg_ram_size = 16384}},
        DecodeCase{"nes2_sizes_timing_console",
                   {.mapper = 4,
                    .prg_banks = 2,
                    .chr_banks = 3,
                    .flags6 = 0x02,
                    .nes2 = true,
                    .submapper = 1,
                    .byte9 = 0x10,
                    .byte10 = 0x70,
                    .byte11 = 0x97,
                    .byte12 = 0x01,
                    .console = 1},
                   {.format = HeaderFormat::Nes2_0,
                    .console_type = ConsoleType::VsSystem,
                    .timing = CartTiming::PAL,
                    .game_title = "",
                    .mapper = 4,
                    .submapper = 1,
                    .mapper_name = "MMC6",
                    .prg_16kb_banks = 2,
                    .chr_8kb_banks = 259,
                    .prg_size = 32768,
                    .chr_size = 259 * 8192,
                    .chr_ram_size = 8192,
                    .has_battery = true,
                    .prg_ram_size = 0,
                    .eeprom_size = 8192,
                    .chr_nvram_size = 32768}},
        // Mapper 260 keeps the name of its low 8 bits.
        DecodeCase{"nes2_wide_mapper_and_prg",
                   {.mapper = 260,
                    .prg_banks = 1,
                    .chr_banks = 1,
                    .nes2 = true,
                    .byte9 = 0x01,
                    .byte10 = 0x07,
                    .byte12 = 0x03},
                   {.format = HeaderFormat::Nes2_0,
                    .timing = CartTiming::Dendy,
                    .game_title = "",
                    .mapper = 260,
                    .mapper_name = "MMC3",
                    .prg_16kb_banks = 257,
                    .chr_8kb_banks = 1,
                    .prg_size = 257 * 16384,
                    .chr_size = 8192,
                    .prg_ram_size = 8192}},
        // NES 2.0 CHR-RAM with no size in byte 11: no minimum bank and no RAM.
        DecodeCase{"nes2_chr_ram_without_size",
                   {.mapper = 0, .prg_banks = 1, .chr_banks = 0, .nes2 = true},
                   {.format = HeaderFormat::Nes2_0,
                    .console_type = ConsoleType::NES,
                    .timing = CartTiming::NTSC,
                    .game_title = "",
                    .mapper_name = "NROM",
                    .prg_16kb_banks = 1,
                    .prg_size = 16384,
                    .uses_chr_ram = true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderDecode, rejects_bad_magic_and_size_notation) {
  auto image = make_image({});
  image[3] = 0x1B;
  EXPECT_EQ(decode_header(image).error(), "Nintendo header magic values not found");

  // A nibble of 0xF selects the exponent form, so these values cover PRG alone, CHR alone and
  // both.
  for (uint8_t byte9 : {0x0F, 0xF0, 0xFF}) {
    auto nes2 = make_header({.nes2 = true, .byte9 = byte9});
    EXPECT_EQ(decode_header(nes2).error(),
              "NES 2.0 'exponent-multiplier' notation for ROM sizes not implemented")
        << int(byte9);
  }
  // 0xE is the largest nibble still read as plain high bits: PRG here is 0xE01 = 3585 banks.
  auto accepted = make_header({.prg_banks = 1, .nes2 = true, .byte9 = 0xEE});
  EXPECT_TRUE(decode_header(accepted).ok());
}

// Byte 7 bits 2-3 = 3 is not a NES 2.0 mark: byte 8 keeps its iNES meaning.
TEST(HeaderDecode, only_bits_2_3_equal_to_2_mark_nes2) {
  // Read as NES 2.0, 0x31 would mean mapper 256 and submapper 3; as iNES it is 49 units of 8 KB.
  auto image = make_header({.byte8 = 0x31});
  image[7] |= 0x0C;
  CartHeader h = decode_ok(image);
  EXPECT_EQ(h.format, HeaderFormat::INes);
  EXPECT_EQ(h.mapper, 0);
  EXPECT_EQ(h.prg_ram_size, 0x31u * 8192);
}

struct NameCase {
  uint16_t mapper;
  uint8_t submapper;
  const char* nes2_name;
};

TEST(HeaderDecode, nes2_submapper_names_and_ines_keeps_table_names) {
  // Submapper names need the full mapper number, so 257/1 is not MMC1/SURom, while the table
  // lookup takes the low 8 bits and finds mapper 1. Pairs without a name of their own, such as 1/3
  // and 4/2, fall back to the table. Mapper 200 yields a placeholder text, not a decode error.
  const NameCase cases[] = {
      {1, 0, "MMC1"},   {1, 1, "MMC1/SURom"},      {1, 2, "MMC1/SORom"},
      {1, 3, "MMC1"},   {1, 4, "MMC1/SXRom"},      {4, 1, "MMC6"},
      {4, 2, "MMC3"},   {34, 0, "BNROM/NINA-001"}, {34, 1, "NINA-001"},
      {34, 2, "BNROM"}, {48, 0, "Taito TC0690"},   {200, 0, "Not implemented"},
      {257, 1, "MMC1"},
  };
  for (const NameCase& c : cases) {
    TestImage image{.mapper = c.mapper, .nes2 = true, .submapper = c.submapper};
    EXPECT_EQ(decode_ok(make_header(image)).mapper_name, c.nes2_name)
        << c.mapper << "/" << int(c.submapper);
    // The same bytes without the NES 2.0 mark: byte 8 is PRG-RAM and the name is the table's.
    auto ines = make_header(image);
    // The mask keeps mapper bits 4-7 in the upper half of byte 7, but bits 8 and up sit in byte 8
    // and no longer count, so 257 becomes 1.
    ines[7] &= 0xF0;
    CartHeader h = decode_ok(ines);
    EXPECT_EQ(h.submapper, 0);
    EXPECT_EQ(h.mapper_name, mapper_name(uint16_t(c.mapper & 0xFF)));
  }
}

// The title area lies just before image offset prg_size: PRG bytes prg_size-32 .. prg_size-16
// when there is no trainer.
std::string title_of(const std::vector<uint8_t>& area) {
  auto image = make_image({.prg_banks = 1});
  // The 16-byte file header makes image offset 16368 PRG byte 16352. An area longer than 16 bytes
  // would run past the title.
  uint64_t start = 0x4000 - 16;
  for (size_t i = 0; i < area.size(); ++i) image[start + i] = area[i];
  return decode_ok(image).game_title;
}

TEST(HeaderDecode, title_keeps_ascii_text_and_trims_white_space) {
  // The zero bytes must not stop the trimming: a NUL is not white space and would otherwise shield
  // the two spaces after the final A.
  std::vector<uint8_t> padded = {' ', ' ', 'Z', 'E', 'L', 'D', 'A', ' ', ' ', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(title_of(padded), "ZELDA");
  EXPECT_EQ(title_of(std::vector<uint8_t>(16, 0xFF)), "");
  // Invalid and multi-byte UTF-8 vanish without eating neighbours; inner white space stays,
  // vertical tab and DEL are dropped.
  std::vector<uint8_t> mixed = {'\n', 'A',  0xC3, 'B',  0xE2, 0x82, 0xAC, '\t',
                                'C',  0x0B, 0x7F, '\f', 'D',  ' ',  '\r', ' '};
  // B cannot continue the sequence that 0xC3 opens, so only 0xC3 goes; E2 82 AC is one complete
  // character and goes as a whole.
  EXPECT_EQ(title_of(mixed), "AB\tC\fD");
}

TEST(HeaderDecode, title_is_taken_at_image_offsets_also_with_a_trainer) {
  auto image = make_image({.prg_banks = 1, .flags6 = 0x04});
  const std::string right = "ZELDA", wrong = "WRONG";
  // Image offset prg_size - 16, and where the same PRG bytes would sit counted after the trainer.
  std::copy(right.begin(), right.end(), image.begin() + 0x4000 - 16);
  // With the trainer, PRG starts at 528 and its byte 16352 sits at 16880, yet the title is still
  // read at 16368.
  std::copy(wrong.begin(), wrong.end(), image.begin() + 16 + 512 + 0x4000 - 32);
  EXPECT_EQ(decode_ok(image).game_title, "ZELDA");
}

TEST(HeaderReport, prints_every_field_in_order) {
  CartHeader h = decode_ok(make_image({.prg_banks = 2, .chr_banks = 1, .flags6 = 0x01}));
  // The whole text is compared, so a field added to the report or moved within it needs the same
  // change here.
  EXPECT_EQ(format_header_report(h),
            "Loaded NES ROM: CartHeader {\n"
            "    format: INes,\n"
            "    console_type: NES,\n"
            "    timing: Unknown,\n"
            "    game_title: \"\",\n"
            "    has_trainer: false,\n"
            "    mirroring: Vertical,\n"
            "    has_alt_mirroring: false,\n"
            "    mapper: 0,\n"
            "    submapper: 0,\n"
            "    mapper_name: \"NROM\",\n"
            "    prg_16kb_banks: 2,\n"
            "    chr_8kb_banks: 1,\n"
            "    prg_size: 32768,\n"
            "    chr_size: 8192,\n"
            "    uses_chr_ram: false,\n"
            "    chr_ram_size: 0,\n"
            "    has_battery: false,\n"
            "    prg_ram_size: 0,\n"
            "    eeprom_size: 0,\n"
            "    chr_nvram_size: 0,\n"
            "}\n");
}

TEST(HeaderReport, escapes_texts_and_prints_small_numbers_in_decimal) {
  CartHeader h;
  h.game_title = "a\"b\\c\td\ne\rf\fg\x01";
  // A uint8_t streamed directly comes out as a character, and 10 would be a line feed instead of
  // digits.
  h.submapper = 10;
  h.format = HeaderFormat::Nes2_0;
  std::string report = format_header_report(h);
  // Tab, line feed and carriage return have short escapes, while form feed and 0x01 become hex
  // without leading zeros. The indent, comma and newline in the searched text pin the complete
  // line.
  EXPECT_NE(report.find("    game_title: \"a\\\"b\\\\c\\td\\ne\\rf\\u{c}g\\u{1}\",\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("    submapper: 10,\n"), std::string::npos) << report;
  EXPECT_NE(report.find("    format: Nes2_0,\n"), std::string::npos) << report;
}

}  // namespace
