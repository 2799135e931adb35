#include "bus/bus.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_cart.h"

namespace {

// A cartridge with a 32 KB PRG-ROM whose every byte holds the number of its 256-byte page, 8 KB
// CHR-RAM and 8 KB PRG-RAM, behind the given board.
std::unique_ptr<Cart> make_cart(std::unique_ptr<Mapper> board,
                                CartTiming timing = CartTiming::NTSC) {
  return cart_with_board(TestImage{.prg_banks = 2,
                                   .chr_banks = 0,
                                   .nes2 = true,
                                   .byte10 = 0x07,  // 64 << 7 bytes of PRG-RAM
                                   .byte11 = 0x07,  // and of CHR-RAM
                                   .byte12 = nes2_timing(timing),
                                   .prg_unit = 0x100},
                         std::move(board));
}

// The target still carries a translated offset, but enabled is false, so the bus must not use it.
// Addresses outside $6000-$7FFF keep Mapper's default mapping.
struct DisabledRamBoard final : Mapper {
  std::string_view type_name() const override { return "Test"; }
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override {
    if (addr >= 0x6000 && addr < 0x8000) return CpuTarget::sram(false, cfg.sram.translate(addr));
    return Mapper::map_cpu_addr(cfg, addr);
  }
};

TEST(Bus, work_ram_is_mirrored_four_times) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.write(0x0000, 0x5A);
  bus.write(0x07FF, 0xA5);
  for (uint16_t base : {0x0000, 0x0800, 0x1000, 0x1800}) {
    EXPECT_EQ(bus.read(base), 0x5A) << std::hex << base;
    EXPECT_EQ(bus.read(uint16_t(base + 0x7FF)), 0xA5) << std::hex << base;
  }
}

TEST(Bus, write_only_and_unused_registers_read_zero) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  // $3FF8 stands for the mirrors: the PPU registers repeat every 8 bytes up to $3FFF, so it is
  // $2000 again.
  for (uint16_t addr : {0x2000, 0x2001, 0x2003, 0x2005, 0x2006, 0x3FF8, 0x4000, 0x4008, 0x4013,
                        0x4014, 0x4018, 0x401F})
    EXPECT_EQ(bus.read(addr), 0) << std::hex << addr;
}

// Under the hardware rules nothing drives the data bus at those places: a read returns the last
// byte on it, whether a read or a write put it there.
TEST(Bus, hardware_rules_read_the_last_bus_byte_where_nothing_answers) {
  constexpr auto kHw = Accuracy::Hardware;
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.set_accuracy(kHw);
  bus.write<kHw>(0x0010, 0x5A);
  for (uint16_t addr : {0x4000, 0x4008, 0x4013, 0x4014, 0x4018, 0x401F, 0x5000}) {
    EXPECT_EQ(bus.read<kHw>(addr), 0x5A) << std::hex << addr;
  }
  EXPECT_EQ(bus.read<kHw>(0x8123), 0x01);  // PRG-ROM drives the bus
  EXPECT_EQ(bus.read<kHw>(0x4000), 0x01);
  Bus disabled(make_cart(std::make_unique<DisabledRamBoard>()));
  disabled.set_accuracy(kHw);
  disabled.write<kHw>(0x0000, 0x33);
  EXPECT_EQ(disabled.read<kHw>(0x6000), 0x33) << "disabled PRG-RAM";
  // The default rules keep their fixed answers, and do not follow the bus.
  bus.set_accuracy(Accuracy::Default);
  EXPECT_EQ(bus.read(0x4000), 0);
  EXPECT_EQ(bus.read(0x5000), 0xFF);
  disabled.set_accuracy(Accuracy::Default);
  EXPECT_EQ(disabled.read(0x6000), 0xDE);
}

// $4015 is inside the CPU chip: bit 5 comes from the bus and the bus outside keeps its byte. The
// controller ports drive bits 0-4; bits 5-7 are the bus's.
TEST(Bus, hardware_rules_fill_the_undriven_bits_of_4015_and_the_ports) {
  constexpr auto kHw = Accuracy::Hardware;
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.set_accuracy(kHw);
  bus.apu.frame_irq_flag.set();
  bus.write<kHw>(0x0000, 0xE0);
  EXPECT_EQ(bus.read<kHw>(0x4015), 0x60) << "frame IRQ (bit 6) and the bus's bit 5";
  EXPECT_EQ(bus.data_bus, 0xE0) << "the $4015 read leaves the bus alone";
  EXPECT_EQ(bus.read<kHw>(0x4015), 0x20) << "the flag was cleared by the first read";
  bus.joypad.buttons1 = 0x01;
  bus.write<kHw>(0x4016, 1);
  bus.tick();  // the strobe reaches the ports on the APU clock's edge
  bus.tick();
  bus.write<kHw>(0x0000, 0xA0);
  EXPECT_EQ(bus.read<kHw>(0x4016), 0xA1) << "A, held by the strobe, and the bus's bits 5-7";
  bus.write<kHw>(0x4016, 0);
  bus.tick();
  bus.tick();
  bus.write<kHw>(0x0000, 0x40);
  EXPECT_EQ(bus.read<kHw>(0x4016), 0x41);
  EXPECT_EQ(bus.read<kHw>(0x4017), 0x40) << "the last read's byte, bit 6 set";
}

TEST(Bus, cartridge_reads_go_through_the_windows) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  // $8123 is offset $0123 of the ROM, page 1; $FFFF is offset $7FFF, page $7F.
  EXPECT_EQ(bus.read(0x8123), 0x01);
  EXPECT_EQ(bus.read(0xFFFF), 0x7F);
  bus.write(0x6001, 0x42);
  EXPECT_EQ(bus.read(0x6001), 0x42);
  bus.write(0x8000, 0x99);  // PRG-ROM is never written
  EXPECT_EQ(bus.read(0x8000), 0x00);
  EXPECT_EQ(bus.read(0x5000), 0xFF);  // the board's default answer
}

TEST(Bus, disabled_prg_ram_reads_de_and_drops_writes) {
  Bus bus(make_cart(std::make_unique<DisabledRamBoard>()));
  // Seeded directly, because a write through the bus would be dropped. The value differs from both
  // $DE and $22, so a leaked read or write shows.
  bus.cart->sram[0] = 0x11;
  EXPECT_EQ(bus.read(0x6000), 0xDE);
  bus.write(0x6000, 0x22);
  EXPECT_EQ(bus.cart->sram[0], 0x11);
}

TEST(Bus, short_prg_ram_wraps_and_empty_prg_ram_is_safe) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  // With $800 bytes of RAM, $6800 is offset $800, which wraps to 0.
  bus.cart->sram.assign(0x800, 0);
  bus.write(0x6800, 0x77);
  EXPECT_EQ(bus.cart->sram[0], 0x77);
  bus.cart->sram.clear();
  bus.write(0x6000, 0x01);
  EXPECT_EQ(bus.read(0x6000), 0);
}

// The test-ROM protocols look at memory between frames; looking must not acknowledge anything.
TEST(Bus, peek_reads_memory_and_leaves_every_register_alone) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.write(0x0123, 0x5A);
  bus.write(0x6001, 0xB0);
  // The state is set straight into the PPU and APU so that a real read would have something to
  // clear: reading $2002 ends the vertical blank flag and reading $4015 the frame interrupt flag.
  bus.ppu.stat = 0x80;  // in vertical blank
  bus.apu.frame_irq_flag.set();
  bus.write(0x4016, 0);  // strobe low: every read of $4016 shifts
  // $0923 is a mirror of $0123, so peek must fold work RAM just as read does.
  EXPECT_EQ(bus.peek(0x0923), 0x5A);
  EXPECT_EQ(bus.peek(0x6001), 0xB0);
  EXPECT_EQ(bus.peek(0x8123), 0x01);
  for (uint16_t reg : {0x2002, 0x2007, 0x4015, 0x4016, 0x5000})
    EXPECT_EQ(bus.peek(reg), 0) << std::hex << reg;
  EXPECT_EQ(bus.ppu.stat, 0x80);
  EXPECT_TRUE(bus.apu.frame_irq_flag.is_present());
  EXPECT_EQ(bus.joypad.button_idx1, 0);
  Bus disabled(make_cart(std::make_unique<DisabledRamBoard>()));
  EXPECT_EQ(disabled.peek(0x6000), 0xDE);
}

TEST(Bus, controller_port_shifts_out_eight_buttons_then_reports_1) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.joypad.buttons1 = 0b1010'0100;  // Select, Down, Right
  bus.write(0x4016, 1);
  EXPECT_EQ(bus.read(0x4016), 0x00);  // strobe high reports A, again and again
  EXPECT_EQ(bus.read(0x4016), 0x00);
  bus.write(0x4016, 0);
  // The buttons leave from bit 0 upwards: %10100100 gives 0,0,1,0,0,1,0,1, and the ninth and tenth
  // reads give 1. With the strobe low, bit 6 is set in each answer, hence $40 and $41.
  const uint8_t expected[10] = {0x40, 0x40, 0x41, 0x40, 0x40, 0x41, 0x40, 0x41, 0x41, 0x41};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(bus.read(0x4016), expected[i]) << "read " << i;
  // The index stops at 8 although ten reads were made; it neither wraps nor runs on.
  EXPECT_EQ(bus.joypad.button_idx1, 8);
  bus.joypad.buttons1 = 0x01;
  bus.write(0x4016, 1);
  EXPECT_EQ(bus.read(0x4016), 0x01);
  // The strobe is still high here, so the read looks at bit 0 of the new buttons, which is now 0.
  bus.joypad.buttons1 = 0x02;
  EXPECT_EQ(bus.read(0x4016), 0x00) << "B is not what a strobed port reports";
}

TEST(Bus, writing_4017_strobes_both_ports) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.joypad.buttons2 = 0x01;
  bus.write(0x4016, 0);
  // One read on each port moves its index off 0, so the zeros checked below come from the $4017
  // write.
  bus.read(0x4016);
  bus.read(0x4017);
  bus.write(0x4017, 1);
  EXPECT_EQ(bus.joypad.button_idx1, 0);
  EXPECT_EQ(bus.joypad.button_idx2, 0);
}

TEST(Bus, sprite_dma_copies_a_page_two_cycles_a_byte) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  for (int i = 0; i < 256; ++i) bus.write(uint16_t(0x0200 + i), uint8_t(255 - i));
  // Dots elapsed, counted around the 262-line frame (rendering is off: no skipped dot).
  auto dot = [&] { return bus.ppu.cycle + bus.ppu.scanline * 341; };
  // A whole frame is added before subtracting so that the unsigned difference cannot go below zero
  // when the frame wraps: from dot 89000 to dot 200 gives 200 + 89342 - 89000 = 542. This holds
  // only for spans shorter than one frame; the copy takes 1539 dots.
  auto elapsed = [](uint64_t from, uint64_t to) { return (to + 262 * 341 - from) % (262 * 341); };
  uint64_t dots_before = dot();
  bus.write(0x4014, 0x02);
  EXPECT_EQ(bus.oam_dma.start, 0x0200);
  EXPECT_EQ(bus.oam_dma.offset, 256);
  int steps = 0;
  while (bus.dma_step()) ++steps;
  // Dots owed for the ticks so far must be run before dot() is read again, or the elapsed count
  // comes out short.
  bus.catch_up();
  EXPECT_EQ(steps, 256);
  // The extra tick of the $4014 write, then 2 CPU cycles per byte, 3 dots each.
  EXPECT_EQ(elapsed(dots_before, dot()), (1 + 512) * 3u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bus.ppu.oam[i], uint8_t(255 - i)) << i;
}

// Under the hardware rules the copy reads on the first half of an APU cycle: started so that
// its first read would fall on a second half, it waits one cycle more.
TEST(Bus, sprite_dma_lines_its_reads_up_with_the_apu_clock_under_the_hardware_rules) {
  struct Case {
    Accuracy accuracy;
    int ticks_before;  // CPU cycles run before the $4014 write, setting the phase: the first
                       // read comes on cycle 2 + ticks_before
    uint64_t cycles;   // the copy's cycles, the $4014 write's extra one included
  };
  for (const Case& c : {Case{Accuracy::Default, 0, 513}, Case{Accuracy::Default, 1, 513},
                        Case{Accuracy::Hardware, 0, 513}, Case{Accuracy::Hardware, 1, 514}}) {
    SCOPED_TRACE(testing::Message() << accuracy_name(c.accuracy) << " " << c.ticks_before);
    Bus bus(make_cart(std::make_unique<Dummy>()));
    bus.set_accuracy(c.accuracy);
    for (int i = 0; i < 256; ++i) bus.write(uint16_t(0x0200 + i), uint8_t(i));
    for (int i = 0; i < c.ticks_before; ++i) bus.tick();
    const uint64_t before = bus.now();
    bus.write(0x4014, 0x02);
    // The write's own cycle (the CPU's tick) is not part of the copy.
    bus.tick();
    while (bus.dma_step()) {
    }
    EXPECT_EQ(bus.now() - before - 1, c.cycles);
    bus.catch_up();
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(bus.ppu.oam[i], i == 0 || (i & 3) != 2 || c.accuracy == Accuracy::Default
                                    ? uint8_t(i)
                                    : uint8_t(i & 0xE3))
          << i;
  }
}

// The controllers take the strobe on the APU clock's edge: a write on the second half of an APU
// cycle is seen by the next access, one on the first half only after the cycle that follows.
TEST(Bus, strobe_reaches_the_controllers_on_the_apu_clock_edge_under_the_hardware_rules) {
  struct Case {
    Accuracy accuracy;
    int ticks_before;  // sets the phase of the write
    bool seen_next;    // a read on the next cycle sees the strobe
  };
  for (const Case& c : {Case{Accuracy::Default, 0, true}, Case{Accuracy::Default, 1, true},
                        Case{Accuracy::Hardware, 1, true}, Case{Accuracy::Hardware, 0, false}}) {
    SCOPED_TRACE(testing::Message() << accuracy_name(c.accuracy) << " " << c.ticks_before);
    Bus bus(make_cart(std::make_unique<Dummy>()));
    bus.set_accuracy(c.accuracy);
    bus.joypad.buttons1 = 0x01;  // A held
    for (int i = 0; i < 3; ++i) bus.read(0x4016);
    for (int i = 0; i < c.ticks_before; ++i) bus.tick();
    bus.write(0x4016, 1);
    bus.tick();
    EXPECT_EQ(bus.read(0x4016) & 1, c.seen_next ? 1 : 0) << "the cycle after the write";
    bus.tick();
    EXPECT_EQ(bus.read(0x4016) & 1, 1) << "two cycles after";
    EXPECT_EQ(bus.joypad.button_idx1, 0);
  }
  // The usual pulse, 1 then 0 a few cycles apart, both written on a first half: the 1 reached
  // the controllers on the edge before the 0 was written.
  {
    Bus bus(make_cart(std::make_unique<Dummy>()));
    bus.set_accuracy(Accuracy::Hardware);
    bus.joypad.buttons1 = 0x02;  // B held
    for (int i = 0; i < 3; ++i) bus.read(0x4016);
    bus.write(0x4016, 1);
    for (int i = 0; i < 4; ++i) bus.tick();
    bus.write(0x4016, 0);
    for (int i = 0; i < 2; ++i) bus.tick();
    // Bits 5-7 are the data bus's under these rules; the port's own bit 0 is what counts.
    EXPECT_EQ(bus.read(0x4016) & 1, 0) << "A";
    EXPECT_EQ(bus.read(0x4016) & 1, 1) << "B";
  }
  // A strobe pulse written on a first half and taken back on the next cycle never reaches them.
  Bus bus(make_cart(std::make_unique<Dummy>()));
  bus.set_accuracy(Accuracy::Hardware);
  for (int i = 0; i < 3; ++i) bus.read(0x4016);
  bus.write(0x4016, 1);
  bus.tick();
  bus.write(0x4016, 0);
  bus.tick();
  bus.catch_up();
  EXPECT_EQ(bus.joypad.button_idx1, 3);
  EXPECT_FALSE(bus.joypad.strobe);
}

TEST(Bus, dmc_fetch_from_ffff_continues_at_8000_and_takes_four_cycles) {
  Bus bus(make_cart(std::make_unique<Dummy>()));
  auto& dmc = bus.apu.dmc;
  bus.write(0x4010, 0x00);  // the slowest rate: no output step during the fetch
  // The reader is set up by hand at the last address, with two bytes left, so that one fetch shows
  // both the step from $FFFF to $8000 and the count going down.
  dmc.reader.addr = 0xFFFF;
  dmc.reader.remaining = 2;
  uint64_t dots_before = bus.ppu.cycle;
  ASSERT_TRUE(bus.dma_step());
  bus.catch_up();
  // Four CPU cycles at three dots each.
  EXPECT_EQ(bus.ppu.cycle - dots_before, 12u);
  EXPECT_EQ(dmc.reader.addr, 0x8000);
  EXPECT_EQ(dmc.reader.remaining, 1);
  ASSERT_TRUE(dmc.buffer.has_value());
  EXPECT_EQ(*dmc.buffer, 0x7F);
  EXPECT_EQ(dmc.bits_remaining, 8);
  EXPECT_FALSE(bus.dma_step());  // the buffer is full
}

TEST(Bus, pal_timing_gives_sixteen_dots_per_five_cycles) {
  Bus bus(make_cart(std::make_unique<Dummy>(), CartTiming::PAL));
  ASSERT_EQ(bus.timing, Timing::PAL);
  uint64_t before = bus.ppu.cycle;
  // A PAL cycle is 3.2 dots: each tick gives three, and one extra is added when the counter
  // returns to 0 on the fifth, so 5 * 3 + 1 = 16.
  const uint8_t expected[5] = {1, 2, 3, 4, 0};
  for (int i = 0; i < 5; ++i) {
    bus.tick();
    bus.catch_up();
    EXPECT_EQ(bus.ppu_pal_cycles, expected[i]);
  }
  EXPECT_EQ(bus.ppu.cycle - before, 16u);
}

TEST(Bus, dendy_runs_the_ppu_at_the_ntsc_ratio) {
  Bus bus(make_cart(std::make_unique<Dummy>(), CartTiming::Dendy));
  EXPECT_EQ(bus.timing, Timing::Ntsc);
  uint64_t before = bus.ppu.cycle;
  for (int i = 0; i < 5; ++i) bus.tick();
  bus.catch_up();
  // Five cycles at three dots each, without the extra PAL dot.
  EXPECT_EQ(bus.ppu.cycle - before, 15u);
}

// NINA-001 keeps its registers on top of PRG-RAM: the byte lands in the RAM and in the register.
TEST(Bus, nina_001_register_writes_reach_ram_and_board) {
  Bus bus(std::make_unique<Cart>(
      load_cart(TestImage{.mapper = 34, .prg_banks = 4, .chr_banks = 4, .chr_unit = 0x1000})));
  bus.write(0x7FFE, 0x05);
  EXPECT_EQ(bus.cart->sram[0x1FFE], 0x05);
  // A banking holds a byte offset, not a bank number: bank 5 of 4 KB is $5000, inside the 32 KB of
  // CHR-ROM.
  EXPECT_EQ(bus.cart->cfg.chr.bankings[0], 5u * 0x1000);
  bus.write(0x7FFC, 0x03);  // plain RAM
  EXPECT_EQ(bus.cart->sram[0x1FFC], 0x03);
  EXPECT_EQ(bus.cart->cfg.chr.bankings[0], 5u * 0x1000);
}

}  // namespace
