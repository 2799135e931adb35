// The dot path must not allocate. This file replaces the global allocation functions of the test
// program to count calls; the counter only advances, so other tests are unaffected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "bus/console.h"
#include "ppu_test_rig.h"
#include "test_image.h"

namespace {
uint64_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

TEST(PpuAllocation, frames_of_dots_do_not_allocate) {
  PpuRig rig;
  rig.board.recording = false;
  // Busy frames: every sprite on screen, 8x16, rows of them sharing lines, background on.
  for (unsigned n = 0; n < 64; ++n)
    rig.write_sprite(n, uint8_t(n * 3), uint8_t(n), 0, uint8_t(n * 4));
  rig.fill_vram(0x2000, 960, 1);
  rig.cart.chr.assign(8192, 0xA5);
  rig.set_scroll(0x20, 3, 0);
  rig.ppu.write_register(0x2001, 0x1E);
  rig.run_frame();  // settle: the first frame may size what the dot path reuses

  const uint64_t before = g_allocations;
  {
    // Proves the counter sees allocations at all.
    std::vector<int>* probe = new std::vector<int>(4);
    delete probe;
  }
  ASSERT_GT(g_allocations, before);

  const uint64_t start = g_allocations;
  for (int frame = 0; frame < 3; ++frame) rig.run_frame();
  EXPECT_EQ(g_allocations, start);
}

// A small game: rendering and NMI on, a pulse tone playing, sprite DMA in every NMI.
std::vector<uint8_t> busy_image(bool pal) {
  TestImage layout{.prg_banks = 2, .chr_banks = 1, .nes2 = true, .byte12 = uint8_t(pal ? 1 : 0)};
  std::vector<uint8_t> image = make_image(layout);
  const uint8_t program[] = {
      0xA9, 0x1E, 0x8D, 0x01, 0x20,  // LDA #$1E  STA $2001
      0xA9, 0x80, 0x8D, 0x00, 0x20,  // LDA #$80  STA $2000
      0xA9, 0x0F, 0x8D, 0x15, 0x40,  // LDA #$0F  STA $4015
      0xA9, 0x3F, 0x8D, 0x00, 0x40,  // LDA #$3F  STA $4000
      0xA9, 0x40, 0x8D, 0x02, 0x40,  // LDA #$40  STA $4002
      0xA9, 0x01, 0x8D, 0x03, 0x40,  // LDA #$01  STA $4003
      0x4C, 0x1E, 0x80,              // JMP $801E
      0xA9, 0x02, 0x8D, 0x14, 0x40,  // NMI at $8021: LDA #$02  STA $4014
      0x40,                          // RTI
  };
  std::copy(std::begin(program), std::end(program), image.begin() + 16);
  const size_t vectors = 16 + 0x7FFA;
  const uint8_t vector_bytes[] = {0x21, 0x80, 0x00, 0x80, 0x21, 0x80};
  std::copy(std::begin(vector_bytes), std::end(vector_bytes), image.begin() + vectors);
  return image;
}

// The whole console: CPU, bus, PPU, APU and board stay off the heap while frames run, on both
// clock ratios (a PAL frame makes more samples than an NTSC one).
TEST(ConsoleAllocation, running_frames_does_not_allocate) {
  for (bool pal : {false, true}) {
    SCOPED_TRACE(pal ? "PAL" : "NTSC");
    testing::internal::CaptureStdout();
    auto created = Cpu::create(busy_image(pal));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(created.ok()) << created.error();
    auto cpu = std::make_unique<Cpu>(std::move(created).value());
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_FALSE(cpu->run_until_frame());
      cpu->take_samples();
    }
    ASSERT_NE(cpu->bus.ppu.mask, 0) << "the program did not start";
    uint64_t during = 0;
    size_t samples = 0;
    for (int frame = 0; frame < 30; ++frame) {
      const uint64_t start = g_allocations;
      ASSERT_FALSE(cpu->run_until_frame());
      during += g_allocations - start;
      samples += cpu->take_samples().size();
    }
    EXPECT_EQ(during, 0u);
    EXPECT_GT(samples, 30u * 700);
  }
}

}  // namespace
