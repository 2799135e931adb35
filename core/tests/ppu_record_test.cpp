// The PPU's saved state is its record: every field the save state visits lies inside the record,
// in declaration order with nothing but padding between, so a field added to the record but not
// to its list, or a PPU member visited from outside the record, fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "ppu_test_rig.h"

namespace {

TEST(PpuRecord, the_saved_fields_are_the_record_in_declaration_order) {
  PpuRig rig;
  Ppu& ppu = rig.ppu;
  const auto* base = reinterpret_cast<const std::byte*>(static_cast<PpuRecord*>(&ppu));
  struct Seen {
    std::string name;
    std::ptrdiff_t offset;
    std::size_t size;
    std::size_t align;
  };
  std::vector<Seen> seen;
  auto visit = [&]<class F>(std::string_view name, F& listed) {
    // A field added after states were first written is listed through its wrapper.
    auto& field = [&]() -> auto& {
      if constexpr (IsAddedField<F>::value) {
        return listed.value;
      } else {
        return listed;
      }
    }
    ();
    seen.push_back({std::string(name), reinterpret_cast<const std::byte*>(&field) - base,
                    sizeof(field), alignof(std::remove_reference_t<decltype(field)>)});
  };
  ppu.fields(visit);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().offset, 0) << "the record starts with " << seen.front().name;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const std::ptrdiff_t end = seen[i - 1].offset + std::ptrdiff_t(seen[i - 1].size);
    EXPECT_GE(seen[i].offset, end)
        << seen[i].name << " comes before " << seen[i - 1].name << " in the record";
    // Between two fields only padding.
    EXPECT_LT(seen[i].offset - end, std::ptrdiff_t(seen[i].align))
        << "the record has members between " << seen[i - 1].name << " and " << seen[i].name
        << " that are not saved";
  }
  const Seen& last = seen.back();
  EXPECT_LE(std::size_t(last.offset) + last.size, sizeof(PpuRecord)) << last.name;
  // Only the padding after the last field may follow it.
  EXPECT_GT(std::size_t(last.offset) + last.size + alignof(PpuRecord), sizeof(PpuRecord))
      << "the record has members after " << last.name << " that are not saved";
}

}  // namespace
