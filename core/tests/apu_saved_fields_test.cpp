#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apu/apu.h"

namespace {
struct FieldSpan {
  std::string name;
  size_t offset, size, align;
};

struct LayoutVisitor {
  const char* base;
  std::vector<FieldSpan> spans;
  template <class T>
  void operator()(const char* name, T& field) {
    spans.push_back(
        {name, size_t(reinterpret_cast<const char*>(&field) - base), sizeof(T), alignof(T)});
  }
};

// The saved-field list must walk the record in declaration order and leave out no member: every
// gap between listed fields is padding, and only `unsaved_tail` bytes may follow the last one.
template <class T>
void expect_fields_cover_record(T& record, size_t unsaved_tail, const char* type) {
  SCOPED_TRACE(type);
  LayoutVisitor v{reinterpret_cast<const char*>(&record), {}};
  record.fields(v);
  ASSERT_FALSE(v.spans.empty());
  std::set<std::string> names;
  size_t end = 0;
  for (const FieldSpan& f : v.spans) {
    EXPECT_TRUE(names.insert(f.name).second) << "listed twice: " << f.name;
    EXPECT_GE(f.offset, end) << f.name << " is out of declaration order";
    EXPECT_LT(f.offset - end, f.align) << "an unlisted member sits before " << f.name;
    end = f.offset + f.size;
  }
  EXPECT_LT(sizeof(T) - end, unsaved_tail + alignof(T)) << "an unlisted member at the end";
}
}  // namespace

TEST(ApuSavedFields, lists_cover_every_record) {
  Apu apu(nullptr, CartTiming::NTSC);
  // After the saved fields: the cartridge link, the cached channel mix, the next frame-sequencer
  // cycle, two flags (the phase rule among them), the sound board's link and the working copy
  // of the filters.
  expect_fields_cover_record(apu,
                             sizeof(Cart*) + sizeof(float) + sizeof(uint64_t) + 2 * sizeof(bool) +
                                 sizeof(Mapper*) + sizeof(FilterChain),
                             "Apu");
  expect_fields_cover_record(apu.pulse1, 0, "Pulse");
  expect_fields_cover_record(apu.pulse1.timer, 0, "ApuDivider");
  expect_fields_cover_record(apu.pulse1.envelope, 0, "Envelope");
  expect_fields_cover_record(apu.pulse1.length, 0, "LengthCounter");
  expect_fields_cover_record(apu.triangle, 0, "Triangle");
  expect_fields_cover_record(apu.noise, 0, "Noise");
  expect_fields_cover_record(apu.dmc, 0, "Dmc");
  expect_fields_cover_record(apu.dmc.reader, 0, "DmcReader");
  expect_fields_cover_record(apu.high_pass_filter0, 0, "HighPassFilter");
  expect_fields_cover_record(apu.low_pass_filter, 0, "LowPassFilter");
}
