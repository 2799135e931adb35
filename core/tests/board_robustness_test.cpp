// Every board, fed writes of extreme values at every register address, stays inside its
// memories: on a 16 KB image whose PRG bytes are all 0 and whose CHR memory is empty, every read
// yields 0 (run under the sanitizers this also proves no access leaves its array).
#include <gtest/gtest.h>

#include "mapper/board_table.h"
#include "test_cart.h"

namespace {

// Every mapper number with the submapper of its row's variant (0 for the plain boards).
std::vector<std::pair<uint16_t, uint8_t>> every_board_number() {
  std::vector<std::pair<uint16_t, uint8_t>> mappers;
  for_each_board_row(BoardTable{}, [&](auto row) {
    for (uint16_t mapper : row.mappers) {
      mappers.emplace_back(mapper, uint8_t(row.submapper < 0 ? 0 : row.submapper));
    }
  });
  return mappers;
}

TEST(BoardRobustness, degenerate_memories_never_read_out_of_bounds) {
  for (auto [mapper, submapper] : every_board_number()) {
    // NES 2.0 CHR-RAM without a size: no CHR memory at all. PRG is one 16 KB bank of zeros.
    Cart cart = load_cart(TestImage{
        .mapper = mapper, .prg_banks = 1, .chr_banks = 0, .nes2 = true, .submapper = submapper});
    ASSERT_TRUE(cart.chr.empty());
    for (uint8_t value : {0x00, 0xFF, 0x5A, 0xA5}) {
      for (uint32_t addr = 0x4020; addr <= 0xFFFF; addr += 0x3F) {
        cpu_write(cart, uint16_t(addr), value);
      }
      for (uint16_t addr : {0x5000, 0x7FFD, 0x7FFE, 0x7FFF, 0x9000, 0xE000, 0xF000}) {
        cpu_write(cart, addr, value);
      }
      for (uint32_t addr = 0x8000; addr <= 0xFFFF; addr += 0x101) {
        ASSERT_EQ(cpu_read(cart, uint16_t(addr)), 0) << mapper << " $" << std::hex << addr;
      }
      for (uint32_t addr = 0; addr < 0x3000; addr += 0x43) {
        // What comes from the (here empty) CHR memory reads 0; nametable RAM keeps the byte,
        // also where a board shows it in the pattern tables or CHR in the nametables.
        // A board may also answer with a value of its own (a CHR-ROM that does not drive).
        const PpuTarget target = cart.mapper->map_ppu_addr(cart.cfg, uint16_t(addr));
        const bool from_chr = target.kind == PpuTarget::Kind::Chr;
        const bool own_value = target.kind == PpuTarget::Kind::Value;
        ppu_write(cart, uint16_t(addr), 0x77);
        ASSERT_EQ(ppu_read(cart, uint16_t(addr)), from_chr    ? 0
                                                  : own_value ? target.value
                                                              : 0x77)
            << mapper << " PPU $" << std::hex << addr;
      }
    }
  }
}

}  // namespace
