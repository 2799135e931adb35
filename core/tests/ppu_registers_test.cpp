/*
 * These tests drive one emulated picture unit through its register ports and check the state and
 * the board calls that result. Each test builds a fresh PpuRig, moves it with run_to or tick, and
 * then does register accesses between two dots. The position in scanline and cycle is the dot
 * still to be processed, so the effect of dot 1 shows only once the position reads 2. Some tests
 * write fields such as v, t or stat directly to reach states that register writes would reach
 * slowly or not at all.
 */
#include <gtest/gtest.h>

#include "ppu_test_rig.h"

namespace {

using Kind = BoardEvent::Kind;

TEST(PpuPowerUp, starts_on_the_pre_render_line_with_the_sprite_limit_off) {
  // Lines count from 0, so the last one is 261 in a frame of 262 lines and 311 in a frame of 312.
  for (auto [timing, last] : {std::pair{CartTiming::NTSC, 261u}, std::pair{CartTiming::PAL, 311u},
                              std::pair{CartTiming::Dendy, 261u}}) {
    PpuRig rig({.timing = timing});
    EXPECT_EQ(rig.ppu.last_scanline, last);
    EXPECT_EQ(rig.ppu.scanline, last);
    EXPECT_EQ(rig.ppu.cycle, 0u);
    EXPECT_EQ(rig.ppu.oam_sprite_limit, 255);
    EXPECT_EQ(rig.ppu.renderer.bg_fifo.size(), 9u);
    EXPECT_FALSE(rig.ppu.frame_ready.is_present());
  }
}

// Reading $2002 next to the dot that raises vertical blank: what the read returns, whether the
// flag is up once dot 1 has passed, and whether an NMI comes this frame.
TEST(PpuStatus, read_racing_the_start_of_vertical_blank) {
  struct Case {
    // The dot still to be processed when the read comes: 1 is a read just before the flag goes up,
    // 2 a read just after.
    uint64_t read_dot;
    bool read_sees_vblank;
    bool flag_after;  // stat bit 7 right after the read and the following dots up to dot 3
    bool nmi;
    bool cpu_took_latch = false;  // the CPU moved nmi_tmp to nmi_requested before the read
  };
  // At 0 the read returns a clear flag and also keeps dot 1 from raising it. At 1 it returns the
  // flag early and dot 1 then stays silent. At 2 the NMI is already latched and the read withdraws
  // it. At 3 the read still clears the flag but comes too late to stop the NMI.
  for (const Case& c :
       {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, true, false, false},
        Case{2, true, false, false, true}, Case{3, true, false, true}}) {
    SCOPED_TRACE(c.read_dot);
    PpuRig rig;
    rig.ppu.write_register(0x2000, 0x80);
    rig.run_to(241, c.read_dot);
    if (c.read_dot >= 2) {
      EXPECT_TRUE(rig.ppu.nmi_tmp.is_present());
    }
    // take() empties nmi_tmp as it tests it. With the NMI moved on, the read has to withdraw it
    // from nmi_requested as well.
    if (c.cpu_took_latch && rig.ppu.nmi_tmp.take()) rig.ppu.nmi_requested.set();
    const uint8_t status = rig.ppu.read_register(0x2002);
    EXPECT_EQ((status & 0x80) != 0, c.read_sees_vblank);
    rig.run_to(241, 3);
    EXPECT_EQ((rig.ppu.stat & 0x80) != 0, c.flag_after);
    rig.run_to(242, 0);
    // The NMI may sit in either latch, depending on whether the CPU has taken it, so both are
    // checked.
    EXPECT_EQ(rig.ppu.nmi_tmp.is_present() || rig.ppu.nmi_requested.is_present(), c.nmi);

    // The suppression lasts one frame only.
    rig.ppu.nmi_tmp.clear();
    // The dot 3 case leaves an NMI pending. Without clearing both latches, the old one could be
    // taken for the next frame's.
    rig.ppu.nmi_requested.clear();
    rig.run_to(241, 2);
    EXPECT_TRUE(rig.ppu.nmi_tmp.is_present());
    EXPECT_EQ(rig.ppu.stat & 0x80, 0x80);
  }
}

// A program that polls $2002 and then enables NMI must not get one at once when its read met the
// dot that raises the flag: the read took the flag, dot 1 must not raise it again.
TEST(PpuStatus, read_on_the_dot_the_flag_rises_leaves_nothing_for_a_late_nmi_enable) {
  PpuRig rig;
  rig.run_to(241, 1);
  EXPECT_EQ(rig.ppu.read_register(0x2002) & 0x80, 0x80);
  // Runs dots 1 to 3, which include the one that would normally raise the flag.
  rig.tick(3);
  EXPECT_EQ(rig.ppu.read_register(0x2002) & 0x80, 0);
  rig.ppu.write_register(0x2000, 0x80);
  EXPECT_FALSE(rig.ppu.nmi_tmp.is_present());
  // The early read holds back the flag and the NMI, but the frame is still reported as finished.
  EXPECT_TRUE(rig.ppu.frame_ready.is_present());
}

// Reading $2002 next to dot 1 of the pre-render line, which clears all three flags: a read with
// that dot still to come already sees them cleared.
TEST(PpuStatus, read_racing_the_end_of_vertical_blank) {
  struct Case {
    CartTiming timing;
    uint64_t read_dot;
    uint8_t read_sees;
  };
  for (const Case& c : {Case{CartTiming::NTSC, 0, 0xE0}, Case{CartTiming::NTSC, 1, 0x00},
                        Case{CartTiming::PAL, 1, 0x00}}) {
    SCOPED_TRACE(c.read_dot);
    PpuRig rig({.timing = c.timing});
    rig.run_to(rig.ppu.last_scanline, 0);
    // All three flags are set by hand, so no scene with sprites is needed to raise the other two.
    rig.ppu.stat = 0xE0;
    rig.tick(c.read_dot);
    EXPECT_EQ(rig.ppu.read_register(0x2002), c.read_sees);
    rig.tick(3);
    EXPECT_EQ(rig.ppu.stat, 0);
  }
}

TEST(PpuStatus, read_clears_vblank_and_the_write_toggle) {
  PpuRig rig;
  rig.run_to(241, 5);
  // One write leaves the toggle at its second half, so the reset done by the status read can be
  // seen.
  rig.ppu.write_register(0x2005, 0x10);
  EXPECT_EQ(rig.ppu.w, WriteLatch::SecondWrite);
  EXPECT_EQ(rig.ppu.read_register(0x2002) & 0x80, 0x80);
  EXPECT_EQ(rig.ppu.read_register(0x2002) & 0x80, 0);
  EXPECT_EQ(rig.ppu.w, WriteLatch::FirstWrite);
}

TEST(PpuNmi, raised_on_dot_one_of_line_241_with_frame_ready) {
  PpuRig rig;
  rig.ppu.write_register(0x2000, 0x80);
  // Stops with dot 1 still to come; the single tick below processes it.
  rig.run_to(241, 1);
  EXPECT_FALSE(rig.ppu.nmi_tmp.is_present());
  EXPECT_FALSE(rig.ppu.frame_ready.is_present());
  EXPECT_EQ(rig.ppu.stat & 0x80, 0);
  rig.tick();
  EXPECT_TRUE(rig.ppu.nmi_tmp.is_present());
  EXPECT_TRUE(rig.ppu.frame_ready.is_present());
  EXPECT_EQ(rig.ppu.stat & 0x80, 0x80);
}

TEST(PpuNmi, no_nmi_when_disabled_but_the_flag_still_rises) {
  PpuRig rig;
  rig.run_to(241, 2);
  EXPECT_FALSE(rig.ppu.nmi_tmp.is_present());
  EXPECT_EQ(rig.ppu.stat & 0x80, 0x80);
}

TEST(PpuNmi, enabling_during_vertical_blank_fires_once) {
  PpuRig rig;
  rig.run_to(241, 10);
  rig.ppu.write_register(0x2000, 0x80);
  EXPECT_TRUE(rig.ppu.nmi_tmp.take());
  rig.ppu.write_register(0x2000, 0x84);  // bit 7 already set: no second NMI
  EXPECT_FALSE(rig.ppu.nmi_tmp.is_present());
  // Bit 7 has to go down first. Otherwise the last enable would be no rising edge and would prove
  // nothing about the flag.
  rig.ppu.write_register(0x2000, 0x00);
  rig.ppu.read_register(0x2002);  // vertical-blank flag down: enabling does nothing
  rig.ppu.write_register(0x2000, 0x80);
  EXPECT_FALSE(rig.ppu.nmi_tmp.is_present());
}

TEST(PpuCtrl, every_write_reaches_the_board_and_sets_nametable_bits) {
  PpuRig rig;
  rig.ppu.write_register(0x2000, 0x03);
  rig.ppu.write_register(0x2000, 0x01);
  // The low two bits of $2000 land in bits 10 and 11 of t. The first write gives 0x0C00, and the
  // second must also clear bit 11, leaving 0x0400.
  EXPECT_EQ(rig.ppu.t & 0x0C00, 0x0400);
  const auto ctrl = rig.board.of_kind(Kind::Ctrl);
  ASSERT_EQ(ctrl.size(), 2u);
  EXPECT_EQ(ctrl[0].value, 0x03u);
  EXPECT_EQ(ctrl[1].value, 0x01u);
}

// The first write comes before dot 50 and alone would take effect on dot 52. The second comes
// before dot 52 and restarts the count, so dots 52 and 53 pass with the old mask and dot 54
// applies 0x1E.
TEST(PpuMask, takes_effect_after_three_dots_and_a_second_write_restarts_the_delay) {
  PpuRig rig;
  rig.run_to(10, 50);
  rig.ppu.write_register(0x2001, 0x08);
  rig.tick(2);
  rig.ppu.write_register(0x2001, 0x1E);
  rig.tick(2);
  EXPECT_EQ(rig.ppu.mask, 0);
  // The board hears of a mask when it takes effect, not when it is written, so the replaced 0x08
  // never reaches it.
  EXPECT_TRUE(rig.board.of_kind(Kind::Mask).empty());
  rig.tick();
  EXPECT_EQ(rig.ppu.mask, 0x1E);
  const auto masks = rig.board.of_kind(Kind::Mask);
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0], (BoardEvent{Kind::Mask, 10, 54, 0x1E}));
}

TEST(PpuScroll, scroll_and_address_writes_fill_the_latch) {
  PpuRig rig;
  rig.ppu.write_register(0x2000, 0x02);
  rig.ppu.write_register(0x2005, 0x7D);  // coarse X 15, fine X 5
  rig.ppu.write_register(0x2005, 0x5E);  // coarse Y 11, fine Y 6
  EXPECT_EQ(rig.ppu.x, 5);
  // 0x6800 is fine Y 6 in bits 12 to 14 (0x6000) plus nametable 2 from the $2000 write (0x0800).
  EXPECT_EQ(rig.ppu.t, 0x6800 | (11 << 5) | 15);
  EXPECT_EQ(rig.ppu.v, 0);

  // Starting from all ones makes the bits that the first address write clears visible. The second
  // write replaces the low byte and copies t to v.
  rig.ppu.t = 0xFFFF;
  rig.ppu.write_register(0x2006, 0xFF);  // bits 14 and 15 cleared
  EXPECT_EQ(rig.ppu.t, 0x3FFF);
  EXPECT_EQ(rig.ppu.v, 0);
  rig.ppu.write_register(0x2006, 0x12);
  EXPECT_EQ(rig.ppu.t, 0x3F12);
  EXPECT_EQ(rig.ppu.v, 0x3F12);
  EXPECT_EQ(rig.ppu.w, WriteLatch::FirstWrite);
}

TEST(PpuRegisters, write_only_registers_read_zero) {
  PpuRig rig;
  rig.ppu.write_register(0x2000, 0xFF);
  rig.ppu.write_register(0x2001, 0xFF);
  rig.ppu.write_register(0x2003, 0x10);
  // The eight registers repeat through $3FFF, so $3FF8 stands for $2000 and $2E09 for $2001. The
  // nonzero writes above would show if a read returned the stored value.
  for (uint16_t addr : {0x2000, 0x2001, 0x2003, 0x2005, 0x2006, 0x3FF8, 0x2E09})
    EXPECT_EQ(rig.ppu.read_register(addr), 0) << std::hex << addr;
}

TEST(PpuOam, data_port_steps_on_writes_only_and_keeps_all_bits) {
  PpuRig rig;
  rig.ppu.write_register(0x2003, 0xFE);
  // Starting at 0xFE, the three writes go to 0xFE, 0xFF and 0x00, which leaves the address at 1.
  for (uint8_t b : {0xE3, 0xFF, 0x42}) rig.ppu.write_register(0x2004, b);
  EXPECT_EQ(rig.ppu.oam[0xFE], 0xE3);
  EXPECT_EQ(rig.ppu.oam[0xFF], 0xFF);
  EXPECT_EQ(rig.ppu.oam[0x00], 0x42);  // wrapped
  EXPECT_EQ(rig.ppu.oam_addr, 1);
  rig.ppu.write_register(0x2003, 0xFE);
  EXPECT_EQ(rig.ppu.read_register(0x2004), 0xE3);
  EXPECT_EQ(rig.ppu.read_register(0x2004), 0xE3);
}

TEST(PpuData, reads_below_the_palettes_come_through_the_buffer) {
  PpuRig rig;
  rig.write_vram(0x2100, {0x11, 0x22});
  rig.write_vram(0x0040, {0x33});
  rig.write_vram(0x3F05, {0x2C});
  // A known old value shows that the first read returns what was buffered before and only then
  // fetches from $2100.
  rig.ppu.data_buf = 0x99;

  rig.set_address(0x2100);
  EXPECT_EQ(rig.ppu.read_register(0x2007), 0x99);
  EXPECT_EQ(rig.ppu.read_register(0x2007), 0x11);
  EXPECT_EQ(rig.ppu.read_register(0x2007), 0x22);

  rig.set_address(0x0040);
  rig.ppu.read_register(0x2007);
  EXPECT_EQ(rig.ppu.data_buf, 0x33);

  rig.set_address(0x3F05);  // palette: at once, and into the buffer
  EXPECT_EQ(rig.ppu.read_register(0x2007), 0x2C);
  EXPECT_EQ(rig.ppu.data_buf, 0x2C);

  // The buffer still holds 0x2C from the palette read, so a 0 in it proves that this read refilled
  // it.
  rig.set_address(0x3000);  // $3000-$3EFF is not mapped: reads 0
  rig.ppu.read_register(0x2007);
  EXPECT_EQ(rig.ppu.data_buf, 0);

  // Set directly, because $2006 clears bits 14 and 15 and could not produce this address.
  rig.ppu.v = 0x4000;  // past $3FFF: 0, buffer cleared
  rig.ppu.data_buf = 0x77;
  EXPECT_EQ(rig.ppu.read_register(0x2007), 0);
  EXPECT_EQ(rig.ppu.data_buf, 0);
}

// Addresses repeat every 32 bytes, and entries $10, $14, $18 and $1C share storage with $00, $04,
// $08 and $0C. $3FF4 folds to $14 and from there to $04.
TEST(PpuData, palette_entries_fold_and_keep_six_bits) {
  PpuRig rig;
  rig.write_vram(0x3F00, {0x01, 0x02});
  rig.write_vram(0x3F10, {0x21});  // shares $3F00
  rig.write_vram(0x3F11, {0x22});  // its own entry
  rig.write_vram(0x3F1C, {0x15});  // shares $3F0C
  rig.write_vram(0x3FE4, {0x16});  // $3FE4 is $3F04; $3FF4 shares it too
  EXPECT_EQ(rig.read_vram(0x3F00), 0x21);
  EXPECT_EQ(rig.read_vram(0x3F01), 0x02);
  EXPECT_EQ(rig.read_vram(0x3F11), 0x22);
  EXPECT_EQ(rig.read_vram(0x3F0C), 0x15);
  EXPECT_EQ(rig.read_vram(0x3FF4), 0x16);
  rig.write_vram(0x3F00, {0xFF});
  EXPECT_EQ(rig.read_vram(0x3F00), 0x3F);
}

TEST(PpuData, address_steps_by_one_or_32) {
  PpuRig rig;
  rig.set_address(0x2000);
  rig.ppu.write_register(0x2007, 0);
  EXPECT_EQ(rig.ppu.v, 0x2001);
  // Bit 2 of $2000 selects the step of 32, so the read moves v from 0x2001 to 0x2021.
  rig.ppu.write_register(0x2000, 0x04);
  rig.ppu.read_register(0x2007);
  EXPECT_EQ(rig.ppu.v, 0x2021);
  rig.ppu.v = 0xFFFF;  // 16 bits wrap
  rig.ppu.write_register(0x2000, 0x00);
  rig.ppu.read_register(0x2007);
  EXPECT_EQ(rig.ppu.v, 0x0000);
}

TEST(PpuData, access_during_rendering_also_steps_coarse_x_and_y) {
  struct Case {
    uint64_t line;
    uint8_t mask;
    uint16_t v_before;
    // While rendering, coarse X and fine Y step before the usual 1 is added. From 0x001F, coarse X
    // wraps and flips bit 10 (0x0400), fine Y adds 0x1000, and the final 1 gives 0x1401. Adding 1
    // first would end at 0x1021. From 0x73A0 the vertical wrap flips bit 11 and coarse X becomes
    // 1, giving 0x0801 and then 0x0802.
    uint16_t v_after;
  };
  // coarse X 31 wraps into the other nametable; fine Y 7 with coarse Y 29 wraps vertically.
  for (const Case& c : {Case{100, 0x08, 0x001F, 0x1400 + 1}, Case{261, 0x10, 0x73A0, 0x0801 + 1},
                        Case{100, 0x00, 0x001F, 0x0020},     // rendering off
                        Case{245, 0x18, 0x001F, 0x0020}}) {  // vertical blank
    SCOPED_TRACE(c.line);
    PpuRig rig;
    // Writing the field skips the three-dot delay of $2001. Either the background bit or the
    // sprite bit is enough to count as rendering.
    rig.ppu.mask = c.mask;
    rig.ppu.scanline = c.line;
    rig.ppu.cycle = 300;
    rig.ppu.v = c.v_before;
    rig.ppu.read_register(0x2007);
    EXPECT_EQ(rig.ppu.v, c.v_after);
  }
}

TEST(PpuData, targets_of_the_board_mapping) {
  for (bool chr_ram : {true, false}) {
    PpuRig rig({.chr_ram = chr_ram});
    // Makes the board map $2810 to its own memory and $2C00 to a fixed byte, so one run reaches
    // CHR, nametable RAM, board memory and a constant.
    rig.board.own_memory_ranges = true;
    rig.write_vram(0x0123, {0x5A});
    EXPECT_EQ(rig.cart.chr[0x123], chr_ram ? 0x5A : 0x00) << "CHR writes land only on CHR RAM";
    rig.write_vram(0x2403, {0x6B});  // horizontal mirroring: $2400 is RAM page 0
    EXPECT_EQ(rig.cart.ciram[0x003], 0x6B);
    rig.write_vram(0x2810, {0x7C});
    EXPECT_EQ(rig.board.own_memory[0x10], 0x7C);
    EXPECT_EQ(rig.read_vram(0x2810), 0x7C);
    rig.write_vram(0x2C00, {0x00});  // a fixed byte ignores writes
    EXPECT_EQ(rig.read_vram(0x2C00), 0xA5);
    EXPECT_FALSE(rig.board.of_kind(Kind::BoardWrite).empty());
    EXPECT_FALSE(rig.board.of_kind(Kind::BoardRead).empty());
  }
}

TEST(PpuReset, restarts_the_frame_and_keeps_memories) {
  PpuRig rig;
  rig.run_to(100, 77);
  rig.write_vram(0x3F01, {0x12});
  rig.write_sprite(3, 1, 2, 3, 4);
  rig.ppu.write_register(0x2000, 0x9F);
  rig.ppu.write_register(0x2001, 0x1E);
  rig.ppu.write_register(0x2005, 0xFF);
  // All ones show which bits reset clears: 0x8C00 keeps the two nametable bits and bit 15, while
  // the coarse and fine scroll bits go.
  rig.ppu.t = 0xFFFF;
  rig.ppu.data_buf = 0x44;
  rig.ppu.in_odd_frame = true;
  rig.ppu.stat = 0xE0;
  const uint16_t v = rig.ppu.v;

  rig.ppu.reset();
  EXPECT_EQ(rig.ppu.mask, 0);
  // No dot has run since the $2001 write, so it is still waiting. Reset leaves its value in place
  // with three dots to go.
  EXPECT_EQ(rig.ppu.mask_tmp, 0x1E);
  EXPECT_EQ(rig.ppu.mask_write_delay, 3);
  EXPECT_EQ(rig.ppu.w, WriteLatch::FirstWrite);
  EXPECT_FALSE(rig.ppu.in_odd_frame);
  EXPECT_EQ(rig.ppu.t, 0x8C00);
  EXPECT_EQ(rig.ppu.x, 0);
  EXPECT_EQ(rig.ppu.ctrl, 0);
  EXPECT_EQ(rig.ppu.data_buf, 0);
  EXPECT_EQ(rig.ppu.cycle, 0u);
  EXPECT_EQ(rig.ppu.scanline, 261u);
  EXPECT_EQ(rig.ppu.v, v);
  EXPECT_EQ(rig.ppu.stat, 0xE0);
  EXPECT_EQ(rig.ppu.palettes[1], 0x12);
  // Each sprite takes four bytes, so sprite 3 starts at byte 12 and its last byte holds the last
  // argument given to write_sprite.
  EXPECT_EQ(rig.ppu.oam[12 + 3], 4);
}

}  // namespace
