/*
 * Feeds hand-made bytes to the document reader and checks the exact error text of each refusal.
 * Small record types supply one field shape each, and load_error puts a valid header before the
 * body and turns the result into text, empty on success. Further tests cover headers, truncation
 * at each position after the header, and lengths far larger than the input. The last test turns to
 * the writer and a sink that throws.
 */
#include <gtest/gtest.h>

#include "cart/timing.h"
#include "state/document.h"
#include "state_test_util.h"
#include "test_records.h"

namespace {

const Bytes kHeader = {0x50, 0x6F, 0x74, 0x00};

// A fixed-size array has just one valid length, which makes a length mismatch possible; a vector
// would take any count.
struct Fixed {
  std::array<uint8_t, 3> oam{};
  template <class V>
  void fields(V& v) {
    // The name given here is the key in the document, so the test bytes have to spell it: 0xC6
    // introduces a new symbol of three letters.
    v("oam", oam);
  }
};

struct Timed {
  Timing timing = Timing::Ntsc;
  template <class V>
  void fields(V& v) {
    v("timing", timing);
  }
};

// A vector takes its length from the document, so this is the type that an inflated count could
// make allocate.
struct Ram {
  std::vector<uint8_t> ram;
  template <class V>
  void fields(V& v) {
    v("ram", ram);
  }
};

struct Titled {
  std::string title;
  template <class V>
  void fields(V& v) {
    v("title", title);
  }
};

// The default budget sets no practical limit, so the allocation error appears just in cases that
// pass a small one.
template <class Doc>
std::string load_error(const Bytes& body, uint64_t budget = UINT64_MAX) {
  Bytes file = concat({kHeader, body});
  MemorySource source(file);
  auto loaded = load_document<Doc>(source, budget);
  return loaded.ok() ? "" : loaded.error();
}

// {sp: <value>, pc: 0xC000}
Bytes sp_pc_with_sp(const Bytes& sp_value) {
  // Only the value of sp varies. It is read before pc, so a bad value is what the error reports,
  // and the valid pc entry after it never hides or causes a failure.
  return concat({{0xA2, 0xC4, 's', 'p'}, sp_value, {0xC4, 'p', 'c', 0x41, 0x00, 0xC0}});
}

TEST(ReaderErrors, each_error_text) {
  struct Case {
    std::string got;
    std::string expected;
  };
  // In the head byte the top three bits give the kind, and for numbers the low five give the byte
  // count less one: 0x44 is a UInt of 5 bytes, 0x26 an Int of 7. Values are little-endian, so
  // 0x41, 0x00, 0x01 is 256, one too many for a u8, and 0x20, 0xFF is -1. In the budget case the
  // key takes 5 bytes and the text 4, and 9 exceeds 8.
  const Case cases[] = {
      {load_error<SpPc>(sp_pc_with_sp({0x44, 1, 2, 3, 4, 5})), "unexpected UInt byte count (5)"},
      {load_error<SpPc>(sp_pc_with_sp({0x26, 1, 2, 3, 4, 5, 6, 7})),
       "unexpected Int byte count (7)"},
      {load_error<SpPc>(sp_pc_with_sp({0x62, 1, 2, 3})), "unexpected Float byte count (3)"},
      {load_error<SpPc>(sp_pc_with_sp({0x07})), "unknown special id: 7"},
      {load_error<SpPc>({0xA2, 0xC7}), "unknown symbol 3"},
      {load_error<SpPc>({0x82}), "expected map, got Sequence"},
      {load_error<SpPc>({0x04}), "expected map, got Special"},
      {load_error<SpPc>({0xA1, 0xC4, 's', 'p', 0x40, 0xFD}), "missing field `pc`"},
      {load_error<SpPc>(
           {0xA3, 0xC4, 'p', 'c', 0x40, 0x01, 0xC4, 's', 'p', 0x40, 0x02, 0xC1, 0x40, 0x03}),
       "duplicate field `pc`"},
      {load_error<SpPc>(sp_pc_with_sp({0x41, 0x00, 0x01})), "numerical data cannot fit"},
      {load_error<SpPc>(sp_pc_with_sp({0x20, 0xFF})), "numerical data cannot fit"},
      {load_error<SpPc>(sp_pc_with_sp({0xE1, 'x'})), "expected u8, got Bytes"},
      {load_error<SpPc>(sp_pc_with_sp({0x03})), "expected u8, got Special"},
      {load_error<SpPc>({0xA1, 0x40, 0x00}), "expected identifier, got UInt"},
      {load_error<Timed>({0xA1, 0xCC, 't', 'i', 'm', 'i', 'n', 'g', 0x04, 0xC2, 'X'}),
       "unknown variant `X`, expected one of `NSTC`, `PAL`"},
      {load_error<SpPc>({0xA1, 0xC4, 's', 0xFF}),
       "invalid utf8: invalid utf-8 sequence of 1 bytes from index 1"},
      {load_error<Titled>({0xA1, 0xCA, 't', 'i', 't', 'l', 'e', 0xE2, 0xC3, 0x28}),
       "invalid utf8: invalid utf-8 sequence of 1 bytes from index 0"},
      {load_error<Titled>({0xA1, 0xCA, 't', 'i', 't', 'l', 'e', 0xE1, 0xE2}),
       "invalid utf8: incomplete utf-8 byte sequence from index 0"},
      {load_error<Fixed>({0xA1, 0xC6, 'o', 'a', 'm', 0x85}),
       "invalid length 5 for field `oam`, expected 3"},
      {load_error<Titled>({0xA1, 0xCA, 't', 'i', 't', 'l', 'e', 0xE4, 'a', 'b', 'c', 'd'}, 8),
       "the deserialized value is larger than the allowed allocation limit"},
      {load_error<SpPc>({0xA2, 0xC4, 's', 'p', 0x40, 0xFD}),
       "io error: failed to fill whole buffer"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
  // The same budget is enough when the payloads fit in it (key 5 + text 3).
  EXPECT_EQ(load_error<Titled>({0xA1, 0xCA, 't', 'i', 't', 'l', 'e', 0xE3, 'a', 'b', 'c'}, 8), "");
}

TEST(ReaderErrors, header_refusals) {
  // The first has 2 in the last byte, the second has 0x70 where 0x74 is needed and so lacks the
  // bit 0x04, and the text is long enough to fill a header but does not match.
  for (Bytes file : {Bytes{0x50, 0x6F, 0x74, 0x02}, Bytes{0x50, 0x6F, 0x70, 0x00},
                     Bytes{'h', 'e', 'l', 'l', 'o'}}) {
    MemorySource source(file);
    auto loaded = load_document<SpPc>(source);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "incompatible version");
  }
  // With fewer than four bytes the header cannot be read at all, so the error is about input, not
  // version.
  for (Bytes file : {Bytes{}, Bytes{0x50, 0x6F}}) {
    MemorySource source(file);
    auto loaded = load_document<SpPc>(source);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "io error: failed to fill whole buffer");
  }
}

TEST(ReaderErrors, every_truncation_of_a_document_is_an_io_error) {
  Outer outer;
  outer.title = "abc";
  outer.list.resize(2);
  outer.ram = {1, 2, 3};
  MemorySink sink;
  ASSERT_TRUE(save_document(outer, sink).ok());
  const Bytes& full = sink.bytes();
  // Starts at 4, just behind the header, as shorter files are covered by the header test, and
  // stops before the full size, which would load. Cuts fall inside keys, numbers, nested records
  // and sequences alike.
  for (size_t cut = 4; cut < full.size(); ++cut) {
    Bytes part(full.begin(), full.begin() + cut);
    MemorySource source(part);
    auto loaded = load_document<Outer>(source);
    ASSERT_FALSE(loaded.ok()) << "cut at " << cut;
    EXPECT_EQ(loaded.error(), "io error: failed to fill whole buffer") << "cut at " << cut;
  }
}

// Lengths read from a file are claims, not facts: none of these may allocate what they claim.
TEST(ReaderErrors, hostile_lengths_end_with_the_io_error) {
  // The first byte holds the kind together with the lowest bits of the count, so each test below
  // can patch that one byte to give the huge count another kind.
  const Bytes huge_count = {0x9F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};  // 2^60 - 1
  Bytes sequence = concat({{0xA1, 0xC6, 'r', 'a', 'm'}, huge_count, {0x40, 1, 0x40, 2}});
  sequence[5] = 0x9F;  // Sequence kind
  EXPECT_EQ(load_error<Ram>(sequence), "io error: failed to fill whole buffer");

  Bytes text = concat({{0xA1, 0xCA, 't', 'i', 't', 'l', 'e'}, huge_count, {'a', 'b'}});
  // Index 7 follows the map head and the six bytes of the key "title".
  text[7] = 0xFF;  // Bytes kind
  EXPECT_EQ(load_error<Titled>(text), "io error: failed to fill whole buffer");

  Bytes name = concat({{0xA1}, huge_count});
  // The low bit is clear, which marks a new symbol followed by its name; a set bit would make it a
  // reference to a known one.
  name[1] = 0xDE;  // new Symbol of 2^59 - 1 bytes
  EXPECT_EQ(load_error<SpPc>(name), "io error: failed to fill whole buffer");

  // An unknown entry claiming a map of 2^60 entries, and one nested a million levels deep:
  // skipping must not recurse per level.
  Bytes wide = concat({{0xA1, 0xC2, 'z'}, huge_count});
  wide[3] = 0xBF;  // Map kind
  EXPECT_EQ(load_error<SpPc>(wide), "io error: failed to fill whole buffer");
  Bytes deep = {0xA1, 0xC2, 'z'};
  // Each 0x81 is a sequence of one element whose element is the next 0x81. The innermost element
  // is missing, so a skip that handles the depth ends at the end of input.
  deep.insert(deep.end(), 1'000'000, 0x81);
  EXPECT_EQ(load_error<SpPc>(deep), "io error: failed to fill whole buffer");
}

// The sink throws from write, and save_document must catch that and hand back the text unchanged
// as a failed result.
TEST(WriterErrors, a_failing_sink_reports_its_text) {
  struct BrokenSink final : ByteSink {
    void write(std::span<const uint8_t>) override {
      throw StateError("io error: No space left on device");
    }
    void finish() override {}
  } sink;
  auto saved = save_document(SpPc{}, sink);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "io error: No space left on device");
}

}  // namespace
