// The console's reset reaches the boards whose registers the reset line clears (the multicarts
// go back to their menus) and leaves the others' banks alone.
#include <gtest/gtest.h>

#include "bus/console.h"
#include "test_cart.h"

namespace {

struct ResetCase {
  const char* what;
  TestImage image;
  CpuWrites writes;  // made through the console's bus before the reset
  uint16_t addr;     // read before and after
  int before, after;
};

TEST(ResetLine, multicart_registers_are_cleared_and_other_banks_kept) {
  const TestImage pal_zz{.mapper = 37, .prg_banks = 16, .chr_banks = 32, .prg_unit = 0x2000};
  const TestImage qj{.mapper = 47, .prg_banks = 16, .chr_banks = 32, .prg_unit = 0x2000};
  const TestImage action52{.mapper = 228, .prg_banks = 96, .chr_banks = 8};
  const TestImage maxi15{.mapper = 234, .prg_banks = 16, .chr_banks = 8, .prg_unit = 0x8000};
  const TestImage mmc3{.mapper = 4, .prg_banks = 8, .chr_banks = 1, .prg_unit = 0x2000};
  const ResetCase cases[] = {
      {"PAL-ZZ outer register", pal_zz, {{0xA001, 0x80}, {0x6000, 0x04}}, 0xE000, 0x1F, 0x07},
      {"NES-QJ outer register", qj, {{0xA001, 0x80}, {0x6000, 0x01}}, 0xE000, 0x1F, 0x0F},
      {"Active Enterprises register",
       action52,
       {{0x8000 | (3 << 11) | (4 << 6) | 0x20, 0}},
       0xC000,
       68,
       1},
      {"AVE D1012 locked outer register", maxi15, {{0xFF80, 0x03}}, 0x8000, 3, 0},
      {"MMC3 banks stay", mmc3, {{0x8000, 6}, {0x8001, 5}}, 0x8000, 5, 5},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    auto console = Cpu::create(make_image(c.image));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(console.ok()) << console.error();
    Cpu& cpu = console.value();
    // The AVE board latches the data bus: its bank 0 bytes are 0, so the ANDed write latches 0
    // unless the ROM byte is the value itself; put the register value in PRG for it.
    if (c.image.mapper == 234) cpu.bus.checked_cart().prg[0x7F80] = 0x03;
    for (auto [addr, value] : c.writes) cpu.bus.write(addr, value);
    EXPECT_EQ(cpu.bus.peek(c.addr), c.before);
    cpu.reset();
    EXPECT_EQ(cpu.bus.peek(c.addr), c.after);
  }
}

}  // namespace
