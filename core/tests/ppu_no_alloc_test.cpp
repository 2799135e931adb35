// The dot path must not allocate. This file replaces the global allocation functions of the test
// program to count calls; the counter only advances, so other tests are unaffected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "ppu_test_rig.h"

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

TEST(PpuAllocation, FramesOfDotsDoNotAllocate) {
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

}  // namespace
