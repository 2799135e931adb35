/*
 * Feeds NES images built in memory to Cart::load and checks both outcomes: a cartridge whose
 * memories match its header, or a refusal with an exact error text. Images that must load mostly
 * go through load_cart, and the table of bad ones through load_error; both hold back the report
 * that loading prints to stdout. Contents are then checked in the cart's vectors, or by address
 * through the board's mapping with cpu_read, cpu_write, ppu_read and ppu_write. GoogleTest allows
 * one stdout capture at a time, so each capture has to end before the next load starts.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cart/cart.h"
#include "test_cart.h"
#include "test_roms.h"

namespace {

// Loads an image that must be refused and returns the error text, checking that nothing leaked
// into a partly built cartridge.
std::string load_error(const std::vector<uint8_t>& image) {
  // A refused image may still have printed its report, so the capture is needed on the failing
  // path too.
  testing::internal::CaptureStdout();
  auto cart = Cart::load(image);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(cart.ok());
  // EXPECT_FALSE does not stop the function, so a wrongly accepted image gets here as well. It
  // yields an empty string, which then fails the caller's comparison with the expected text.
  return cart.ok() ? std::string() : cart.error();
}

TEST(CartLoad, cuts_prg_and_chr_and_allocates_the_rams) {
  auto image = make_image({.prg_banks = 2, .chr_banks = 2});
  image.insert(image.end(), 100, 0x77);  // trailing data is ignored
  Cart cart = load_cart(image);
  ASSERT_EQ(cart.prg.size(), 0x8000u);
  ASSERT_EQ(cart.chr.size(), 0x4000u);
  // The bytes on either side of $4000 come from different 16 KB banks, each filled with its own
  // number. If the 16 header bytes were left in, $4000 would still show bank 0.
  EXPECT_EQ(cart.prg[0x3FFF], 0);
  EXPECT_EQ(cart.prg[0x4000], 1);
  EXPECT_EQ(cart.chr[0x2000], 1);
  // A last byte of 1 rather than $77 shows that the trailing data did not slip into CHR.
  EXPECT_EQ(cart.chr.back(), 1);
  EXPECT_EQ(cart.sram, std::vector<uint8_t>(8192, 0));
  EXPECT_EQ(cart.ciram, std::vector<uint8_t>(2048, 0));
  EXPECT_EQ(cart.mapper->type_name(), "NROM");
}

TEST(CartLoad, ines_chr_ram_is_8k_of_zeros) {
  Cart cart = load_cart(TestImage{.prg_banks = 1, .chr_banks = 0});
  EXPECT_TRUE(cart.header.uses_chr_ram);
  EXPECT_EQ(cart.chr, std::vector<uint8_t>(8192, 0));
  // The write lands only because the header flag checked above marks CHR as writable; reading it
  // back goes through the same board mapping.
  ppu_write(cart, 0x1234, 0xAB);
  EXPECT_EQ(ppu_read(cart, 0x1234), 0xAB);
}

TEST(CartLoad, chr_rom_ignores_ppu_writes) {
  Cart cart = load_cart(TestImage{.prg_banks = 1, .chr_banks = 1});
  // CHR bank 0 holds zeros, so reading 0 afterwards means the $AB was dropped.
  ppu_write(cart, 0x0010, 0xAB);
  EXPECT_EQ(ppu_read(cart, 0x0010), 0);
}

TEST(CartLoad, skips_the_trainer) {
  // Bit 2 of flags 6 declares a trainer of 512 bytes between the header and PRG. Comparing whole
  // vectors catches a PRG start that is even one byte too early, since an $EE would show up.
  Cart cart = load_cart(TestImage{.prg_banks = 1, .chr_banks = 1, .flags6 = 0x04});
  // The trainer is $EE; PRG bank 0 is zeros and CHR bank 0 zeros.
  EXPECT_EQ(cart.prg, std::vector<uint8_t>(0x4000, 0));
  EXPECT_EQ(cart.chr, std::vector<uint8_t>(0x2000, 0));
}

// One header and the RAM sizes in bytes it must lead to; the name is printed when a check fails.
struct RamCase {
  const char* name;
  TestImage image;
  uint64_t sram_size;
  uint64_t ciram_size;
};

TEST(CartLoad, sizes_prg_ram_and_nametable_ram) {
  // In NES 2.0 each nibble n of byte 10 means 64 << n bytes, low nibble volatile and high nibble
  // battery-backed: 7 gives 8192 and 5 gives 2048. The high nibble counts only with the battery
  // bit (flags 6 bit 1), so $75 without it gives 2048, while $77 with it gives 8192 + 8192 =
  // 16384. In iNES a byte 8 of 0 still means 8192.
  const RamCase cases[] = {
      {"ines default", {.prg_banks = 1}, 8192, 2048},
      // Byte 8 counts 8 KB units.
      {"ines 8 KB", {.prg_banks = 1, .byte8 = 1}, 8192, 2048},
      {"ines 16 KB", {.prg_banks = 1, .byte8 = 2}, 16384, 2048},
      {"four screen", {.prg_banks = 1, .flags6 = 0x08}, 8192, 4096},
      {"four screen with vertical bit", {.prg_banks = 1, .flags6 = 0x09}, 8192, 4096},
      {"nes2 battery nvram",
       {.prg_banks = 1, .flags6 = 0x02, .nes2 = true, .byte10 = 0x70},
       8192,
       2048},
      {"nes2 volatile", {.prg_banks = 1, .nes2 = true, .byte10 = 0x07}, 8192, 2048},
      {"nes2 battery without nvram",
       {.prg_banks = 1, .flags6 = 0x02, .nes2 = true, .byte10 = 0x05},
       2048,
       2048},
      {"nes2 nvram without battery", {.prg_banks = 1, .nes2 = true, .byte10 = 0x75}, 2048, 2048},
      // Work RAM and battery RAM side by side, as on SOROM boards: the console sees both.
      {"nes2 battery nvram and volatile",
       {.prg_banks = 1, .flags6 = 0x02, .nes2 = true, .byte10 = 0x77},
       16384,
       2048},
  };
  for (const RamCase& c : cases) {
    Cart cart = load_cart(c.image);
    EXPECT_EQ(cart.sram.size(), c.sram_size) << c.name;
    // Boards map addresses from cfg and not from the vectors, so the size recorded there has to
    // agree with the real buffer.
    EXPECT_EQ(cart.cfg.sram.data_size, c.sram_size) << c.name;
    EXPECT_EQ(cart.ciram.size(), c.ciram_size) << c.name;
  }
}

// A NES 2.0 header may ask for CHR-RAM without giving its size: there is then no CHR memory at
// all, and pattern fetches read 0.
TEST(CartLoad, nes2_chr_ram_without_size_is_empty_and_reads_zero) {
  Cart cart = load_cart(TestImage{.prg_banks = 1, .chr_banks = 0, .nes2 = true});
  EXPECT_TRUE(cart.chr.empty());
  EXPECT_EQ(cart.cfg.chr.data_size, 0u);
  // With no memory behind the address the write must vanish and the read must still give a defined
  // value.
  ppu_write(cart, 0x1FFF, 0x12);
  EXPECT_EQ(ppu_read(cart, 0x1FFF), 0);
  EXPECT_EQ(ppu_read(cart, 0x0000), 0);
}

TEST(CartLoad, nes2_chr_ram_size_comes_from_byte_11) {
  // Byte 11 uses the same shift notation: 64 << 9 = 32768.
  Cart cart = load_cart(TestImage{.prg_banks = 1, .chr_banks = 0, .nes2 = true, .byte11 = 0x09});
  EXPECT_EQ(cart.chr.size(), 32768u);
}

struct BadImage {
  const char* name;
  std::vector<uint8_t> image;
  std::string error;
};

// Takes its vector by value, so the caller's image keeps its length. Callers pass a size below the
// full one; a larger size would pad with zeros instead.
std::vector<uint8_t> truncated(std::vector<uint8_t> image, size_t size) {
  image.resize(size);
  return image;
}

TEST(CartLoad, refuses_bad_images_with_their_reason) {
  auto bad_magic = make_header({});
  bad_magic[0] = 'M';
  // The totals are 16 header bytes plus the declared sizes: two PRG banks and one CHR bank make 16
  // + 32768 + 8192 = 40976. A trainer adds 512. In the huge case byte 9 supplies the high bits of
  // both bank counts, giving $EFF = 3839 banks: 3839 x 16384 = 62898176 and 3839 x 8192 =
  // 31449088. Mapper 260 needs a NES 2.0 header because iNES has only 8 bits for the number.
  const BadImage cases[] = {
      {"empty", {}, "File too small to contain a 16 bytes header"},
      {"15 bytes", truncated(make_header({}), 15), "File too small to contain a 16 bytes header"},
      {"bad magic", bad_magic,
       "Not a valid iNES/Nes2.0 rom: Nintendo header magic values not found"},
      {"size notation", make_header({.nes2 = true, .byte9 = 0xF0}),
       "Not a valid iNES/Nes2.0 rom: NES 2.0 'exponent-multiplier' notation for ROM sizes not "
       "implemented"},
      {"no prg", make_image({.prg_banks = 0, .chr_banks = 1}),
       "Image declares no PRG-ROM (header byte 4 is 0)"},
      {"prg cut short", truncated(make_image({.prg_banks = 2, .chr_banks = 1}), 16 + 0x4000),
       "Image too small: the header declares 32768 bytes of PRG-ROM and 8192 bytes of CHR-ROM, "
       "40976 bytes in all with the header, but the image holds 16400 bytes"},
      {"chr cut short", truncated(make_image({.prg_banks = 1, .chr_banks = 1}), 16 + 0x4000 + 1),
       "Image too small: the header declares 16384 bytes of PRG-ROM and 8192 bytes of CHR-ROM, "
       "24592 bytes in all with the header, but the image holds 16401 bytes"},
      {"trainer missing",
       truncated(make_image({.prg_banks = 1, .flags6 = 0x04}), 16 + 0x4000 + 0x2000),
       "Image too small: the header declares 16384 bytes of PRG-ROM and 8192 bytes of CHR-ROM, "
       "25104 bytes in all with the header and trainer, but the image holds 24592 bytes"},
      // Close to 64 MB of PRG and 32 MB of CHR declared in a bare header.
      {"huge nes2 sizes",
       make_header({.prg_banks = 0xFF, .chr_banks = 0xFF, .nes2 = true, .byte9 = 0xEE}),
       "Image too small: the header declares 62898176 bytes of PRG-ROM and 31449088 bytes of "
       "CHR-ROM, 94347280 bytes in all with the header, but the image holds 16 bytes"},
      {"mapper 250", make_image({.mapper = 250}), "Mapper 250 not implemented"},
      {"mapper 200", make_image({.mapper = 200}), "Mapper 200 not implemented"},
      {"mapper 260", make_image({.mapper = 260, .nes2 = true}), "Mapper 260 not implemented"},
  };
  for (const BadImage& c : cases) EXPECT_EQ(load_error(c.image), c.error) << c.name;
}

// Random headers over random payloads: each image is either refused with a reason or yields
// memories of exactly the declared sizes.
TEST(CartLoad, random_images_load_or_fail_cleanly) {
  // The fixed seed makes each run draw the same images, so a failing round can be repeated.
  std::mt19937 rng(1234);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    // About a third of the images have 0 to 63 bytes, to hit the empty and cut-off header cases;
    // the rest have 16 to 40015.
    std::vector<uint8_t> image(rng() % 3 == 0 ? rng() % 64 : 16 + rng() % 40000);
    for (uint8_t& b : image) b = uint8_t(rng());
    // Every fourth round keeps its random first bytes, which exercises the magic check.
    if (image.size() >= 4 && round % 4 != 0)
      image[0] = 'N', image[1] = 'E', image[2] = 'S', image[3] = 0x1A;
    if (image.size() >= 16 && round % 2 == 0) {
      // An iNES header for a board that exists, with a payload that may or may not suffice.
      constexpr uint8_t kMappers[] = {0, 2, 3, 7, 11, 13, 30, 31, 34, 66, 71, 75, 78, 87, 111, 180};
      uint8_t mapper = kMappers[rng() % std::size(kMappers)];
      // One or two PRG banks with zero or one CHR bank need 16400 to 40976 bytes. The largest
      // combination exceeds the longest image drawn here, so it cannot load.
      image[4] = uint8_t(1 + rng() % 2);
      image[5] = uint8_t(rng() % 2);
      // The mask keeps the mirroring, battery and four-screen bits and clears the trainer bit. The
      // mapper's low nibble goes on top: 180 = $B4 puts 4 here and $B0 in byte 7.
      image[6] = uint8_t((image[6] & 0x0B) | (mapper << 4));
      // A zero low nibble also keeps the header from being read as NES 2.0.
      image[7] = uint8_t(mapper & 0xF0);
    }
    testing::internal::CaptureStdout();
    auto cart = Cart::load(image);
    testing::internal::GetCapturedStdout();
    if (!cart.ok()) {
      EXPECT_FALSE(cart.error().empty());
      continue;
    }
    ++accepted;
    const Cart& c = cart.value();
    EXPECT_EQ(c.prg.size(), c.header.prg_size);
    // CHR is sized from one of two header fields, depending on whether it is RAM or ROM.
    EXPECT_EQ(c.chr.size(), c.header.uses_chr_ram ? c.header.chr_ram_size : c.header.chr_size);
    EXPECT_EQ(c.sram.size(), prg_ram_bytes(c.header));
  }
  // The accepting path must be exercised too, not only the refusals.
  EXPECT_GT(accepted, 0);
}

TEST(CartLoad, prints_the_report_also_when_the_board_is_missing) {
  testing::internal::CaptureStdout();
  auto cart = Cart::load(make_image({.mapper = 91}));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(cart.ok());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(out.rfind("Loaded NES ROM: CartHeader {\n", 0), 0u) << out;
  EXPECT_NE(out.find("    mapper_name: \"J.Y. Company\",\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "}\n");
}

TEST(CartLoad, prints_no_report_for_an_undecodable_header) {
  testing::internal::CaptureStdout();
  // A low nibble of $F in byte 9 selects the exponent notation for PRG, which stops decoding
  // before there is a header to print.
  auto cart = Cart::load(make_header({.nes2 = true, .byte9 = 0x0F}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(cart.ok());
}

TEST(CartLoad, empty_cartridge_holds_the_placeholder_board) {
  Cart cart;
  EXPECT_EQ(cart.mapper->type_name(), "Dummy");
  EXPECT_EQ(cart.header, CartHeader{});
  EXPECT_TRUE(cart.prg.empty() && cart.chr.empty() && cart.sram.empty() && cart.ciram.empty());
  // Every access of an empty cartridge is harmless.
  EXPECT_EQ(cpu_read(cart, 0x8000), 0);
  // A disabled RAM window would read $DE through the probe, so 0 is the answer of an enabled but
  // empty one.
  EXPECT_EQ(cpu_read(cart, 0x6000), 0);
  EXPECT_EQ(cpu_read(cart, 0x5000), 0xFF);
  cpu_write(cart, 0x6000, 1);
  ppu_write(cart, 0x2000, 1);
  EXPECT_EQ(ppu_read(cart, 0x2000), 0);
}

// Real images from the shared test-ROM folder decode as the plain boards they are.
TEST(CartLoad, loads_third_party_nrom_images) {
  const std::string dir = test_roms_dir();
  if (dir.empty()) GTEST_SKIP() << kNoTestRoms;
  std::string path = std::string(dir) + "/other/nestest.nes";
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) GTEST_SKIP() << path << " is absent";
  std::vector<uint8_t> image;
  // fgetc returns an int so that a $FF byte stays distinct from EOF; a narrower variable could end
  // the loop early.
  for (int c; (c = std::fgetc(f)) != EOF;) image.push_back(uint8_t(c));
  std::fclose(f);

  Cart cart = load_cart(image);
  EXPECT_EQ(cart.header.mapper, 0);
  EXPECT_EQ(cart.header.prg_size, 16384u);
  EXPECT_EQ(cart.header.chr_size, 8192u);
  // 16 KB NROM: the reset vector is seen at $BFFC as well as $FFFC.
  EXPECT_EQ(cpu_read(cart, 0xFFFC), cpu_read(cart, 0xBFFC));
  EXPECT_EQ(cpu_read(cart, 0xFFFD), cpu_read(cart, 0xBFFD));
  // $FFFC lies $7FFC into the PRG window, and $7FFC modulo $4000 is $3FFC; the 16 skips the header
  // in the file.
  EXPECT_EQ(cpu_read(cart, 0xFFFC), image[16 + 0x3FFC]);
}

}  // namespace
