// The Bandai boards' serial EEPROMs clocked bit by bit through $800D and read back in bit 4 of
// $6000, as the games do it; the bytes as the battery file; and mapper 153's PRG-RAM board.
#include <gtest/gtest.h>

#include <vector>

#include "bus/console.h"
#include "mapper/bandai_fcg.h"
#include "test_cart.h"

namespace {

constexpr uint8_t kScl = 0x20, kSda = 0x40;

// The console side of the two-wire bus, as the games drive it.
struct Wire {
  Cart& cart;
  void set(uint8_t lines) { cpu_write(cart, 0x800D, lines); }
  bool chip_bit() { return cpu_read(cart, 0x6000) & 0x10; }
  void start() {
    set(kSda);
    set(kSda | kScl);
    set(kScl);
    set(0);
  }
  void stop() {
    set(0);
    set(kScl);
    set(kScl | kSda);
  }
  void send_bit(bool b) {
    const uint8_t d = b ? kSda : 0;
    set(d);
    set(d | kScl);
    set(d);
  }
  // Eight bits, then the chip's acknowledge: true when it drove 0.
  bool send(uint8_t byte, bool lsb_first) {
    for (int i = 0; i < 8; ++i) send_bit((byte >> (lsb_first ? i : 7 - i)) & 1);
    set(0x80 | kSda);
    set(0x80 | kSda | kScl);
    const bool acked = !chip_bit();
    set(0x80 | kSda);
    return acked;
  }
  // Eight bits read while SCL is high, then the console's acknowledge (0 = more).
  uint8_t receive(bool lsb_first, bool more) {
    uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
      set(0x80 | kSda);
      set(0x80 | kSda | kScl);
      if (chip_bit()) byte |= uint8_t(1 << (lsb_first ? i : 7 - i));
      set(0x80 | kSda);
    }
    send_bit(!more);
    return byte;
  }
};

Cart bandai(uint16_t mapper) {
  return load_cart(TestImage{.mapper = mapper, .prg_banks = 16, .chr_banks = 16, .flags6 = 0x02});
}

TEST(SerialEeprom, c24c02_byte_write_then_random_and_sequential_read) {
  Cart cart = bandai(16);
  Wire w{cart};
  EXPECT_TRUE(w.chip_bit());  // released while idle
  w.start();
  EXPECT_TRUE(w.send(0xA0, false));
  EXPECT_TRUE(w.send(0x10, false));
  EXPECT_TRUE(w.send(0x5A, false));
  EXPECT_TRUE(w.send(0xC3, false));  // the address moved on to $11
  w.stop();
  auto& board = static_cast<BandaiFCG&>(*cart.mapper);
  EXPECT_EQ(board.eeprom[0x10], 0x5A);
  EXPECT_EQ(board.eeprom[0x11], 0xC3);
  EXPECT_EQ(board.eeprom[0x12], 0xFF);  // erased
  // Random read: a dummy write of the address, a repeated START, then the read byte.
  w.start();
  EXPECT_TRUE(w.send(0xA0, false));
  EXPECT_TRUE(w.send(0x10, false));
  w.start();
  EXPECT_TRUE(w.send(0xA1, false));
  EXPECT_EQ(w.receive(false, true), 0x5A);
  EXPECT_EQ(w.receive(false, true), 0xC3);
  EXPECT_EQ(w.receive(false, false), 0xFF);
  w.stop();
  EXPECT_TRUE(w.chip_bit());
  // Current-address read: on from $13.
  board.eeprom[0x13] = 0x81;
  w.start();
  EXPECT_TRUE(w.send(0xA1, false));
  EXPECT_EQ(w.receive(false, false), 0x81);
  w.stop();
  // Another device's address is not acknowledged, and nothing is stored.
  w.start();
  EXPECT_FALSE(w.send(0xB0, false));
  w.send(0x10, false);
  w.send(0x00, false);
  w.stop();
  EXPECT_EQ(board.eeprom[0x10], 0x5A);
}

TEST(SerialEeprom, x24c01_takes_its_address_lsb_first_straight_after_start) {
  Cart cart = bandai(159);
  Wire w{cart};
  auto& board = static_cast<BandaiFCG&>(*cart.mapper);
  w.start();
  EXPECT_TRUE(w.send(0x15, true));  // address $15, write
  EXPECT_TRUE(w.send(0x96, true));
  w.stop();
  EXPECT_EQ(board.eeprom[0x15], 0x96);
  w.start();
  EXPECT_TRUE(w.send(0x80 | 0x15, true));  // address $15, read
  EXPECT_EQ(w.receive(true, true), 0x96);
  EXPECT_EQ(w.receive(true, false), 0xFF);
  w.stop();
  // Seven address bits: $95 is $15 too.
  w.start();
  EXPECT_TRUE(w.send(0x95, true));
  EXPECT_EQ(w.receive(true, false), 0x96);
  w.stop();
  EXPECT_EQ(board.board_battery_memory().size(), 128u);
}

// Without an EEPROM (FCG-1/2, or an LZ93D50 header giving no non-volatile memory) $800D does
// nothing and $6000-$7FFF reads PRG-ROM.
TEST(SerialEeprom, boards_without_an_eeprom_have_no_battery_memory) {
  for (uint8_t submapper : {4, 5}) {
    Cart cart = load_cart(TestImage{
        .mapper = 16, .prg_banks = 16, .chr_banks = 16, .nes2 = true, .submapper = submapper});
    EXPECT_TRUE(cart.mapper->board_battery_memory().empty());
    EXPECT_EQ(cpu_read(cart, 0x6010), 1);
  }
  Cart with = load_cart(TestImage{.mapper = 16,
                                  .prg_banks = 16,
                                  .chr_banks = 16,
                                  .nes2 = true,
                                  .submapper = 5,
                                  .byte10 = 0x20});
  EXPECT_EQ(with.mapper->board_battery_memory().size(), 256u);
}

// The EEPROM's bytes are the battery file: written out whole, and a short file fills its start.
TEST(SerialEeprom, battery_file_holds_the_eeprom) {
  auto created = Cpu::create(
      make_image(TestImage{.mapper = 16, .prg_banks = 16, .chr_banks = 16, .flags6 = 0x02}));
  ASSERT_TRUE(created.ok());
  Cpu cpu = std::move(created).value();
  auto& board = static_cast<BandaiFCG&>(*cpu.bus.cart->mapper);
  board.eeprom[3] = 0x42;
  auto saved = cpu.battery_ram();
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->size(), 256u);
  EXPECT_EQ((*saved)[3], 0x42);
  EXPECT_EQ((*saved)[4], 0xFF);
  cpu.set_battery_ram(std::vector<uint8_t>{1, 2});
  EXPECT_EQ(board.eeprom[0], 1);
  EXPECT_EQ(board.eeprom[1], 2);
  EXPECT_EQ(board.eeprom[3], 0x42);
  cpu.set_battery_ram(std::vector<uint8_t>(1000, 7));  // a long file is cut
  EXPECT_EQ(board.eeprom[255], 7);
}

// Mapper 153: bit 0 of the CHR registers picks the 256 KB half for both PRG pages; $800D bit 5
// opens the RAM.
TEST(Lz93d50PrgRam, outer_bank_and_ram_enable) {
  Cart cart = load_cart(TestImage{.mapper = 153, .prg_banks = 32, .chr_banks = 0});
  EXPECT_EQ(cpu_read(cart, 0xC000), 15);
  cpu_write_all(cart,
                {{0x8000, 0x01}, {0x8001, 0x01}, {0x8002, 0x01}, {0x8003, 0x01}, {0x8008, 0x03}});
  EXPECT_EQ(cpu_read(cart, 0x8000), 19);
  EXPECT_EQ(cpu_read(cart, 0xC000), 31);
  cpu_write_all(cart, {{0x8000, 0x00}, {0x8001, 0x00}, {0x8002, 0x00}, {0x8003, 0x00}});
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
  EXPECT_EQ(cpu_read(cart, 0xC000), 15);
  // CHR-RAM is not banked by those writes.
  ppu_write(cart, 0x1C00, 0x66);
  cpu_write(cart, 0x8007, 0x04);
  EXPECT_EQ(ppu_read(cart, 0x1C00), 0x66);
  cpu_write(cart, 0x6000, 0x11);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0xDE);
  cpu_write(cart, 0x800D, 0x20);
  cpu_write(cart, 0x6000, 0x5A);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0x5A);
  cpu_write(cart, 0x800D, 0x00);
  cpu_write(cart, 0x6000, 0x22);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0xDE);
  cpu_write(cart, 0x800D, 0x20);
  EXPECT_EQ(cpu_read(cart, 0x6000), 0x5A);
  // No registers at $6000 on this board.
  cpu_write(cart, 0x6008, 0x05);
  EXPECT_EQ(cpu_read(cart, 0x8000), 3);
}

}  // namespace
