// The bus's sync table: the look-up the access paths use must give every address the row that
// going through the rows in order gives, and where rows overlap the more particular one wins.
#include <gtest/gtest.h>

#include <cstdint>

#include "bus/sync_rules.h"

namespace {

using bus_sync::Access;
using bus_sync::Sync;

TEST(BusSyncRules, the_look_up_gives_every_address_its_row) {
  for (Access access : {Access::Read, Access::Write}) {
    for (uint32_t addr = 0x2000; addr <= 0xFFFF; ++addr) {
      const bus_sync::Rule& looked_up = bus_sync::rule_for(access, uint16_t(addr));
      const bus_sync::Rule& by_rows = bus_sync::rule_by_rows(access, uint16_t(addr));
      ASSERT_EQ(&looked_up, &by_rows)
          << std::hex << "address " << addr << (access == Access::Read ? " read" : " written");
    }
  }
}

TEST(BusSyncRules, overlapping_rows_resolve_to_the_particular_one) {
  struct Case {
    uint16_t addr;
    Access access;
    Sync before;
    bool reschedule;
  };
  const Case cases[] = {
      {0x2002, Access::Read, Sync::PpuUnlessStatusRunsAhead, true},
      {0x3FFA, Access::Read, Sync::PpuUnlessStatusRunsAhead, true},  // a mirror of $2002
      {0x2002, Access::Write, Sync::Ppu, true},
      {0x3FFF, Access::Read, Sync::Ppu, true},
      {0x4014, Access::Write, Sync::Nothing, false},  // sprite DMA only starts
      {0x4015, Access::Read, Sync::Apu, false},
      {0x4016, Access::Write, Sync::Nothing, false},
      {0x4017, Access::Read, Sync::PpuForLightGun, false},  // the second port
      {0x4017, Access::Write, Sync::Apu, true},             // the frame counter
      {0x401F, Access::Write, Sync::Nothing, false},
      {0x4020, Access::Read, Sync::BoardCall, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.addr);
    const bus_sync::Rule& r = bus_sync::rule_for(c.access, c.addr);
    EXPECT_EQ(r.before, c.before);
    EXPECT_EQ(r.reschedule, c.reschedule);
  }
}

}  // namespace
