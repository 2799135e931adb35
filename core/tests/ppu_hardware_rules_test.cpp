// The PPU's register port under the hardware rules: the I/O latch and its decay, palette reads,
// OAM attribute bits and the races of a $2000 write with the vertical-blank flag. The default
// rules for the same accesses are pinned in ppu_registers_test.cpp.
#include <gtest/gtest.h>

#include "ppu_test_rig.h"

namespace {

struct HardwareRig : PpuRig {
  HardwareRig() { ppu.set_hardware_rules(true); }
  // Runs whole frames: each start of vertical blank ages the latch by one frame.
  void run_frames(int n) {
    for (int i = 0; i < n; ++i) run_frame();
  }
};

TEST(PpuIoLatch, write_only_registers_and_status_low_bits_read_the_last_value_on_the_port) {
  HardwareRig rig;
  // Every register write drives the whole byte, whichever register it went to.
  for (uint16_t reg : {0x2000, 0x2001, 0x2003, 0x2005, 0x2006, 0x2002}) {
    rig.ppu.write_register(reg, uint8_t(0x40 | reg));
    for (uint16_t read : {0x2000, 0x2001, 0x2003, 0x2005, 0x2006})
      EXPECT_EQ(rig.ppu.read_register(read), uint8_t(0x40 | reg)) << std::hex << reg << " " << read;
  }
  // $2002 drives only its three flags: bits 0-4 keep the latch, and the flags stay in it.
  rig.ppu.write_register(0x2003, 0x9F);
  rig.ppu.stat = 0x40;  // sprite-0 hit
  EXPECT_EQ(rig.ppu.read_register(0x2002), 0x5F);
  EXPECT_EQ(rig.ppu.read_register(0x2005), 0x5F);
  // A $2004 read drives the OAM byte.
  rig.ppu.oam[rig.ppu.oam_addr] = 0x21;
  EXPECT_EQ(rig.ppu.read_register(0x2004), 0x21);
  EXPECT_EQ(rig.ppu.read_register(0x2000), 0x21);
}

TEST(PpuIoLatch, palette_reads_fill_bits_6_7_from_the_latch_and_greyscale_keeps_brightness) {
  HardwareRig rig;
  rig.write_vram(0x3F05, {0x2C});
  struct Case {
    uint8_t latch;  // the last value on the port before the read
    uint8_t mask;
    uint8_t read;
  };
  for (const Case& c : {Case{0x00, 0x00, 0x2C}, Case{0xC0, 0x00, 0xEC}, Case{0x80, 0x00, 0xAC},
                        Case{0xFF, 0x01, 0xE0}, Case{0x00, 0x01, 0x20}}) {
    rig.ppu.mask = c.mask;
    rig.set_address(0x3F05);
    rig.ppu.write_register(0x2003, c.latch);  // leaves v where it is
    EXPECT_EQ(rig.ppu.read_register(0x2007), c.read) << std::hex << int(c.latch);
  }
}

TEST(PpuIoLatch, palette_read_loads_the_buffer_with_the_nametable_byte_beneath) {
  for (bool hardware : {false, true}) {
    SCOPED_TRACE(hardware);
    PpuRig rig;
    rig.ppu.set_hardware_rules(hardware);
    rig.write_vram(0x2F05, {0x77});  // $2F05 is $2B05 with horizontal mirroring
    rig.write_vram(0x3F05, {0x11});
    rig.set_address(0x3F05);
    EXPECT_EQ(rig.ppu.read_register(0x2007), 0x11);
    EXPECT_EQ(rig.ppu.data_buf, hardware ? 0x77 : 0x11);
  }
}

TEST(PpuIoLatch, each_bit_leaks_away_about_36_frames_after_it_was_last_driven_to_1) {
  HardwareRig rig;
  rig.ppu.write_register(0x2000, 0xE3);  // NMI on: the frames go on regardless
  rig.run_frames(20);
  // $2002 in vertical blank drives bits 5-7 (set, clear, clear): bit 7 starts over.
  rig.run_to(241, 10);
  rig.ppu.stat = 0x80;
  EXPECT_EQ(rig.ppu.read_register(0x2002), 0x83);
  rig.run_frames(15);  // 35 frames since the write
  EXPECT_EQ(rig.ppu.read_register(0x2001), 0x83);
  rig.run_frames(1);
  EXPECT_EQ(rig.ppu.read_register(0x2001), 0x80) << "bits 0 and 1 are gone, bit 7 was refreshed";
  rig.run_frames(20);
  EXPECT_EQ(rig.ppu.read_register(0x2001), 0x00);
  EXPECT_EQ(rig.ppu.io_latch, 0x00);
}

TEST(PpuIoLatch, fifty_hertz_consoles_lose_it_after_30_frames) {
  PpuRig rig({.timing = CartTiming::PAL});
  rig.ppu.set_hardware_rules(true);
  rig.ppu.write_register(0x2005, 0x01);
  rig.run_frame();  // the first start of vertical blank from power-up
  for (int i = 0; i < 28; ++i) rig.run_frame();
  EXPECT_EQ(rig.ppu.read_register(0x2000), 0x01);
  rig.run_frame();
  EXPECT_EQ(rig.ppu.read_register(0x2000), 0x00);
}

TEST(PpuIoLatch, default_rules_leave_the_latch_alone) {
  PpuRig rig;
  rig.ppu.write_register(0x2001, 0xFF);
  rig.ppu.stat = 0x00;
  EXPECT_EQ(rig.ppu.read_register(0x2002), 0x00);
  EXPECT_EQ(rig.ppu.read_register(0x2001), 0x00);
  EXPECT_EQ(rig.ppu.io_latch, 0x00);
}

TEST(PpuOam, attribute_bytes_lose_bits_2_to_4_under_the_hardware_rules) {
  for (bool hardware : {false, true}) {
    PpuRig rig;
    rig.ppu.set_hardware_rules(hardware);
    rig.ppu.write_register(0x2003, 0x10);
    for (int i = 0; i < 4; ++i) rig.ppu.write_register(0x2004, 0xFF);
    for (int i = 0; i < 4; ++i) {
      rig.ppu.write_register(0x2003, uint8_t(0x10 + i));
      EXPECT_EQ(rig.ppu.read_register(0x2004), (hardware && i == 2) ? 0xE3 : 0xFF)
          << "hardware " << hardware << " byte " << i;
    }
  }
}

// A $2000 write that turns NMI on during the pre-render line's first two dots, with the flag
// still up until dot 1 has passed: the hardware already sees it going down.
TEST(PpuCtrl, enabling_nmi_as_vertical_blank_ends) {
  struct Case {
    bool hardware;
    uint64_t dot;  // the dot still to come when the write lands
    bool nmi;
  };
  for (const Case& c : {Case{false, 0, true}, Case{false, 1, true}, Case{true, 0, false},
                        Case{true, 1, false}, Case{true, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.hardware << " dot " << c.dot);
    PpuRig rig;
    rig.ppu.set_hardware_rules(c.hardware);
    rig.run_frame();
    rig.run_to(261, c.dot);
    rig.ppu.nmi_tmp.clear();
    rig.ppu.write_register(0x2000, 0x80);
    EXPECT_EQ(rig.ppu.nmi_tmp.is_present(), c.nmi);
  }
}

// Turning NMI off right after the flag rose takes the NMI back under the hardware rules.
TEST(PpuCtrl, disabling_nmi_next_to_the_flag_rise) {
  struct Case {
    bool hardware;
    uint64_t dot;  // the dot still to come when the write lands (the flag rises on dot 1)
    bool nmi_kept;
  };
  for (const Case& c :
       {Case{false, 2, true}, Case{true, 2, false}, Case{true, 3, false}, Case{true, 4, true}}) {
    SCOPED_TRACE(testing::Message() << c.hardware << " dot " << c.dot);
    PpuRig rig;
    rig.ppu.set_hardware_rules(c.hardware);
    rig.ppu.write_register(0x2000, 0x80);
    rig.run_to(241, c.dot);
    ASSERT_TRUE(rig.ppu.nmi_tmp.is_present());
    rig.ppu.write_register(0x2000, 0x00);
    EXPECT_EQ(rig.ppu.nmi_tmp.is_present(), c.nmi_kept);
  }
}

}  // namespace
