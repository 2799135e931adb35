// UxROM, CNROM and AxROM see a written value ANDed with the ROM byte at the written address when
// the NES 2.0 submapper says their board has bus conflicts (2), and the value itself for
// submapper 1 and for old headers. The latch boards built only with conflicts are checked by
// their test programs.
#include <gtest/gtest.h>

#include "bus/console.h"
#include "test_cart.h"

namespace {

struct ConflictCase {
  const char* what;
  TestImage image;
  bool chr;      // the register switches CHR (read PPU $0000) rather than PRG (CPU $8000)
  int expected;  // the bank after writing $03 where the ROM holds $FE
};

TEST(BusConflicts, uxrom_cnrom_axrom_and_by_submapper) {
  auto with = [](TestImage t, bool nes2, uint8_t submapper) {
    t.nes2 = nes2, t.submapper = submapper;
    return t;
  };
  const TestImage uxrom{.mapper = 2, .prg_banks = 8, .chr_banks = 0};
  const TestImage cnrom{.mapper = 3, .prg_banks = 2, .chr_banks = 4};
  const TestImage axrom{.mapper = 7, .prg_banks = 8, .chr_banks = 0, .prg_unit = 0x8000};
  const ConflictCase cases[] = {
      {"UxROM, iNES: none", uxrom, false, 3},
      {"UxROM, submapper 0: none", with(uxrom, true, 0), false, 3},
      {"UxROM, submapper 1: none", with(uxrom, true, 1), false, 3},
      {"UxROM, submapper 2: AND", with(uxrom, true, 2), false, 2},
      {"CNROM, iNES: none", cnrom, true, 3},
      {"CNROM, submapper 1: none", with(cnrom, true, 1), true, 3},
      {"CNROM, submapper 2: AND", with(cnrom, true, 2), true, 2},
      {"AxROM, iNES: none", axrom, false, 3},
      {"AxROM, submapper 2: AND", with(axrom, true, 2), false, 2},
      {"iNES byte 8 is no submapper",
       TestImage{.mapper = 3, .prg_banks = 2, .chr_banks = 4, .byte8 = 0x20}, true, 3},
  };
  for (const ConflictCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = make_image(c.image);
    bytes[16] = 0xFE;  // PRG offset 0: CPU $8000 at power-on on all three
    testing::internal::CaptureStdout();
    auto console = Cpu::create(bytes);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(console.ok()) << console.error();
    Cpu& cpu = console.value();
    cpu.bus.write(0x8000, 0x03);
    Cart& cart = cpu.bus.checked_cart();
    EXPECT_EQ(c.chr ? ppu_read(cart, 0x0000) : cpu.bus.peek(0x8000), c.expected);
  }
}

// A ROM byte of $01 under the write keeps only bit 0: CNROM submapper 2 lands on bank 0.
TEST(BusConflicts, a_second_rom_byte_gives_a_second_mask) {
  std::vector<uint8_t> bytes = make_image(
      TestImage{.mapper = 3, .prg_banks = 2, .chr_banks = 4, .nes2 = true, .submapper = 2});
  bytes[16 + 1] = 0x01;  // CPU $8001
  testing::internal::CaptureStdout();
  auto console = Cpu::create(bytes);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(console.ok());
  Cpu& cpu = console.value();
  cpu.bus.write(0x8001, 0x02);
  EXPECT_EQ(ppu_read(cpu.bus.checked_cart(), 0x0000), 0);
  cpu.bus.write(0x8001, 0x03);
  EXPECT_EQ(ppu_read(cpu.bus.checked_cart(), 0x0000), 1);
}

}  // namespace
