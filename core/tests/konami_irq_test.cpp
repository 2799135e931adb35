// The Konami IRQ counter shared by the VRC2 / VRC4, VRC6 and VRC7: scanline mode through the
// 341-dot prescaler, cycle mode, reload, acknowledge and the control register.
#include "mapper/konami_irq.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

KonamiIrq started(uint8_t latch, uint8_t control) {
  KonamiIrq irq;
  irq.latch = latch;
  irq.write_control(control);
  return irq;
}

// The step numbers (1 = the first step after the control write) at which the count changes or
// the request appears, up to `steps`.
std::vector<int> count_steps(KonamiIrq& irq, int steps) {
  std::vector<int> at;
  for (int step = 1; step <= steps; ++step) {
    uint16_t before = irq.count;
    irq.step();
    if (irq.count != before || irq.asserted()) at.push_back(step);
    if (irq.asserted()) break;
  }
  return at;
}

TEST(KonamiIrq, scanline_mode_counts_every_341_dots_at_three_dots_per_cycle) {
  KonamiIrq irq = started(0x00, 0x02);
  // 114, 114, 113 cycles apart, then again.
  EXPECT_EQ(count_steps(irq, 682), (std::vector<int>{114, 228, 341, 455, 569, 682}));
  EXPECT_EQ(irq.count, 6);
  EXPECT_FALSE(irq.asserted());
}

TEST(KonamiIrq, overflow_past_255_asserts_and_reloads_the_latch) {
  struct Case {
    const char* name;
    uint8_t latch, control;
    int asserting_step;
  };
  const Case cases[] = {
      {"scanline mode, latch FE: the second count", 0xFE, 0x02, 228},
      {"scanline mode, latch FF: every count", 0xFF, 0x02, 114},
      {"cycle mode, latch FF: the first step", 0xFF, 0x06, 1},
      {"cycle mode, latch F0: sixteen steps", 0xF0, 0x06, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KonamiIrq irq = started(c.latch, c.control);
    int step = 0;
    while (!irq.asserted() && step < 1000) irq.step(), ++step;
    EXPECT_EQ(step, c.asserting_step);
    EXPECT_EQ(irq.count, c.latch);
    // The line stays up through further counts until the board's registers clear it.
    for (int i = 0; i < 300; ++i) irq.step();
    EXPECT_TRUE(irq.asserted());
  }
}

TEST(KonamiIrq, acknowledge_clears_the_request_and_restores_the_saved_enable) {
  for (uint8_t control : {0x07, 0x06}) {
    SCOPED_TRACE(std::to_string(control));
    KonamiIrq irq = started(0xFF, control);
    irq.step();
    ASSERT_TRUE(irq.asserted());
    irq.acknowledge();
    EXPECT_FALSE(irq.asserted());
    EXPECT_EQ(irq.enabled, (control & 1) != 0);
    irq.step();
    // Still running, the reloaded latch overflows again; stopped, nothing happens.
    EXPECT_EQ(irq.asserted(), (control & 1) != 0);
  }
}

TEST(KonamiIrq, control_without_enable_stops_and_clears_but_keeps_count_and_prescaler) {
  KonamiIrq irq = started(0x80, 0x02);
  for (int i = 0; i < 120; ++i) irq.step();
  irq.requested.set();
  const uint16_t count = irq.count;
  const int64_t prescaler = irq.prescaler;
  irq.latch = 0x10;
  irq.write_control(0x05);  // mode and A, but E clear
  EXPECT_FALSE(irq.asserted());
  EXPECT_FALSE(irq.enabled);
  EXPECT_TRUE(irq.enabled_after_ack);
  EXPECT_EQ(irq.mode, KonamiIrq::IrqMode::Mode1);
  EXPECT_EQ(irq.count, count);
  EXPECT_EQ(irq.prescaler, prescaler);
  irq.step();
  EXPECT_EQ(irq.count, count);
  // Enabling reloads both.
  irq.write_control(0x02);
  EXPECT_EQ(irq.count, 0x10);
  EXPECT_EQ(irq.prescaler, 341);
}

TEST(KonamiIrq, a_loaded_count_above_255_overflows_on_the_next_step) {
  KonamiIrq irq = started(0x20, 0x02);
  irq.count = 0x1234;
  irq.step();  // no scanline count due, but the count is already past 255
  EXPECT_TRUE(irq.asserted());
  EXPECT_EQ(irq.count, 0x20);
}

TEST(KonamiIrq, refuses_a_loaded_prescaler_outside_one_scanline) {
  const std::pair<int64_t, bool> cases[] = {{0, true},   {1, true},    {341, true},
                                            {-1, false}, {342, false}, {INT64_MIN, false}};
  for (const auto& [prescaler, accepted] : cases) {
    KonamiIrq irq;
    irq.prescaler = prescaler;
    StateCheck check;
    irq.validate(check);
    EXPECT_EQ(check.ok(), accepted) << prescaler;
  }
}

}  // namespace
