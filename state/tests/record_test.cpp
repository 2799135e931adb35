#include <gtest/gtest.h>

#include "state/document.h"
#include "state_test_util.h"
#include "test_records.h"

namespace {

struct Doc {
  SpPc cpu;
  template <class V>
  void fields(V& v) {
    v("cpu", cpu);
  }
};

// Values are picked to need different widths and signs: cycles takes five bytes, delta does not
// fit in 16 bits, 0.1f has no exact binary form, and the title holds a two-byte character. The
// list has one element with its array left at zero, and ram straddles 0x7F and 0x80.
Outer sample_outer() {
  Outer o;
  o.pc = 0xC000;
  o.delta = -70000;
  o.cycles = 0x1234567890ull;
  o.flag = true;
  o.level = 0.1f;
  o.rate = 1789772.7272;
  o.title = "Zelda \xC3\xA9";
  o.last = 0xDEADBEEF;
  o.maybe = Inner{3, Mode::Slow, {1, 2, 3, 4}};
  o.irq.set();
  o.pair = {0xFF, -300};
  o.list = {Inner{1, Mode::Fast, {}}, Inner{2, Mode::Off, {9, 9, 9, 9}}};
  o.ram = {0x00, 0x7F, 0x80, 0xFF};
  o.inner = Inner{0x55, Mode::Fast, {4, 3, 2, 1}};
  return o;
}

TEST(RecordEncoding, sp_pc_worked_example_and_its_repeat) {
  MemorySink sink;
  Encoder encoder(sink);
  // Both records go through the same encoder and writer, which is what lets the second one reuse
  // the names of the first.
  Writer<> writer(encoder);
  SpPc r{0xFD, 0xC000};
  writer.write(r);
  writer.write(r);
  const Bytes first = {0xA2, 0xC4, 's', 'p', 0x40, 0xFD, 0xC4, 'p', 'c', 0x41, 0x00, 0xC0};
  // The repeat takes 8 bytes instead of 12: 0xC1 stands for symbol 0, "sp", and 0xC3 for symbol 1,
  // "pc".
  const Bytes second = {0xA2, 0xC1, 0x40, 0xFD, 0xC3, 0x41, 0x00, 0xC0};
  EXPECT_EQ(sink.bytes(), concat({first, second}));
}

TEST(RecordEncoding, document_starts_with_header_and_first_field_symbol) {
  MemorySink sink;
  ASSERT_TRUE(save_document(Doc{{1, 2}}, sink).ok());
  // After the four header bytes comes a map of one entry, whose value is a map of two. The value 2
  // for pc takes one byte here, while 0xC000 above takes two: the width follows the value, not the
  // field's type.
  const Bytes expected = {0x50, 0x6F, 0x74, 0x00, 0xA1, 0xC6, 'c', 'p', 'u',  0xA2,
                          0xC4, 's',  'p',  0x40, 0x01, 0xC4, 'p', 'c', 0x40, 0x02};
  EXPECT_EQ(sink.bytes(), expected);
}

TEST(RecordRoundTrip, nested_record_with_every_field_shape) {
  Outer original = sample_outer();
  MemorySink sink;
  ASSERT_TRUE(save_document(original, sink).ok());
  MemorySource source(sink.bytes());
  auto loaded = load_document<Outer>(source);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value(), original);

  // Absent values survive as absent.
  Outer empty;
  MemorySink sink2;
  ASSERT_TRUE(save_document(empty, sink2).ok());
  MemorySource source2(sink2.bytes());
  auto loaded2 = load_document<Outer>(source2);
  ASSERT_TRUE(loaded2.ok()) << loaded2.error();
  EXPECT_FALSE(loaded2.value().last.has_value());
  EXPECT_FALSE(loaded2.value().irq.is_present());
  EXPECT_EQ(loaded2.value(), empty);
}

TEST(RecordReading, entries_in_any_order) {
  // The map starts with pc, so fields must be matched by key and not by position.
  const Bytes reordered = {0xA2, 0xC4, 'p', 'c', 0x41, 0x00, 0xC0, 0xC4, 's', 'p', 0x40, 0xFD};
  EXPECT_EQ(decode_value<SpPc>(reordered), (SpPc{0xFD, 0xC000}));
  // Keys may also be Bytes, and a dynamic map holds the same entries.
  const Bytes dynamic = {0x05, 0xE2, 'p', 'c', 0x41, 0x00, 0xC0, 0xC4, 's', 'p', 0x40, 0xFD, 0x06};
  // 0x05 opens a map without a count and 0x06 closes it; 0xE2 gives the key "pc" as two plain
  // bytes, which adds no symbol.
  EXPECT_EQ(decode_value<SpPc>(dynamic), (SpPc{0xFD, 0xC000}));
}

TEST(RecordReading, unknown_entries_are_skipped_whatever_their_value) {
  // The skipped values define the symbols "sp" (1) and "x" (2); the real fields then refer to
  // "sp" by number, so skipping must keep the symbol table in document order.
  const Bytes doc = concat({
      {0xA5},
      // junk (symbol 0): {sp (1): [1, false, b"z"], x (2): Named Bad (3)}
      {0xC8, 'j',  'u',  'n', 'k',  0xA2, 0xC4, 's',  'p', 0x83, 0x40,
       0x01, 0x02, 0xE1, 'z', 0xC2, 'x',  0x04, 0xC6, 'B', 'a',  'd'},
      // junk again: a dynamic map {junk: [], x: 1.0 as binary64}
      {0xC1, 0x05, 0xC1, 0x80, 0xC5, 0x67, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x06},
      // x: a sequence of 2048 bytes
      {0xC5, 0x90, 0x80, 0x01},
  });
  // Each element is a one-byte UInt of two bytes in all, so 4096 bytes have to be passed over to
  // reach the real fields.
  Bytes seq_body;
  for (int i = 0; i < 2048; ++i) seq_body.insert(seq_body.end(), {0x40, uint8_t(i)});
  // sp by number, then pc as a new symbol (4)
  const Bytes tail = {0xC3, 0x40, 0xFD, 0xC4, 'p', 'c', 0x41, 0x00, 0xC0};
  // Had the skipped values not been entered in the table, 0xC3 would not mean "sp". The key junk
  // also appears twice, so the duplicate check does not apply to unknown names.
  EXPECT_EQ(decode_value<SpPc>(concat({doc, seq_body, tail})), (SpPc{0xFD, 0xC000}));
}

TEST(RecordReading, unit_or_none_is_an_empty_map) {
  // With no entries at all, the first declared field is the one named; a record without fields,
  // below, reads without error.
  EXPECT_EQ(decode_error<SpPc>({0x01}), "missing field `sp`");
  EXPECT_EQ(decode_error<SpPc>({0x00}), "missing field `sp`");
  EXPECT_EQ(decode_error<NoFields>({0x01}), "");
}

TEST(RecordReading, bytes_after_the_document_are_not_read) {
  MemorySink sink;
  ASSERT_TRUE(save_document(SpPc{1, 2}, sink).ok());
  Bytes bytes = sink.bytes();
  bytes.push_back(0x07);  // an invalid Special, never looked at
  MemorySource source(bytes);
  auto loaded = load_document<SpPc>(source);
  // Reading stops once the map's two entries are complete, so the stray byte causes no error.
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value(), (SpPc{1, 2}));
}

TEST(RecordReading, header_test_is_bitwise_and_accepts_version_1) {
  const Bytes body = {0xA2, 0xC4, 's', 'p', 0x40, 0xFD, 0xC4, 'p', 'c', 0x41, 0x00, 0xC0};
  // Extra bits in the first three bytes are accepted, as 0x51 contains all bits of 0x50, and the
  // last byte may be 0 or 1.
  for (Bytes header : {Bytes{0x50, 0x6F, 0x74, 0x00}, Bytes{0x51, 0x6F, 0x74, 0x00},
                       Bytes{0xFF, 0xFF, 0xFF, 0x01}}) {
    Bytes file = concat({header, body});
    MemorySource source(file);
    auto loaded = load_document<SpPc>(source);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
  }
}

}  // namespace

// SpPc with a field added later: a state written before it lacks the entry.
struct SpPcLater {
  uint8_t sp = 0;
  uint16_t pc = 0;
  uint8_t added = 7;  // its power-up value
  template <class V>
  void fields(V& v) {
    v("sp", sp);
    v("pc", pc);
    AddedField added_field{added};
    v("added", added_field);
  }
  friend bool operator==(const SpPcLater&, const SpPcLater&) = default;
};

TEST(RecordReading, a_field_added_later_may_be_missing_and_keeps_its_first_value) {
  EXPECT_EQ(decode_value<SpPcLater>(encode_value(SpPc{0xFD, 0xC000})),
            (SpPcLater{0xFD, 0xC000, 7}));
  // Written, it is a plain field: it comes back, and a reader without it skips it.
  const SpPcLater saved{1, 2, 0x99};
  EXPECT_EQ(decode_value<SpPcLater>(encode_value(saved)), saved);
  EXPECT_EQ(decode_value<SpPc>(encode_value(saved)), (SpPc{1, 2}));
}
