/*
 * Pins the binary state format byte for byte, from single atom headers up to integers, floats,
 * text, enums and containers. A header byte holds the kind in its top three bits, a more-follows
 * flag in bit 4 and the lowest four bits of the argument; any payload comes after it,
 * little-endian for numbers. The value tests go through encode_value and decode_value, while the
 * header and encoder-form tests drive Encoder and Decoder directly over memory. Literal bytes
 * catch a format change made alike in writer and reader, which a round trip alone would miss.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cart/timing.h"
#include "mapper/sunsoft_fme_7.h"
#include "state/atom.h"
#include "state/error.h"
#include "state_test_util.h"

namespace {

struct AtomCase {
  AtomKind kind;
  uint64_t arg;
  Bytes expected;
};

TEST(AtomHeader, uses_fewest_bytes_at_each_boundary) {
  // Four argument bits fit in the first byte and seven more in each further byte, lowest bits
  // first, so the length grows at 2^4, 2^11, 2^18 and so on up to 2^60. Map 20 is binary 10100:
  // the low 4 goes into 0xB4 with the flag set, and the remaining 1 follows as 0x01.
  const AtomCase cases[] = {
      {AtomKind::Map, 1, {0xA1}},
      {AtomKind::Map, 20, {0xB4, 0x01}},
      {AtomKind::Symbol, 200, {0xD8, 0x0C}},
      {AtomKind::Special, 15, {0x0F}},
      {AtomKind::Special, 16, {0x10, 0x01}},
      {AtomKind::Sequence, 2047, {0x9F, 0x7F}},
      {AtomKind::Sequence, 2048, {0x90, 0x80, 0x01}},
      {AtomKind::Sequence, (1ull << 18) - 1, {0x9F, 0xFF, 0x7F}},
      {AtomKind::Sequence, 1ull << 18, {0x90, 0x80, 0x80, 0x01}},
      {AtomKind::Bytes, (1ull << 60) - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {AtomKind::Bytes, UINT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const auto& c : cases) {
    MemorySink sink;
    Encoder(sink).atom(c.kind, c.arg);
    EXPECT_EQ(sink.bytes(), c.expected) << "argument " << c.arg;
    // And the reader takes the same header back (Special arguments above 6 are refused).
    if (c.kind == AtomKind::Special) continue;
    MemorySource source(c.expected);
    Decoder decoder(source, UINT64_MAX);
    Atom atom = decoder.next();
    EXPECT_EQ(atom.kind, c.kind);
    EXPECT_EQ(atom.arg, c.arg);
  }
}

TEST(AtomHeader, reader_stops_after_nine_further_bytes) {
  // The ninth further byte says "more follows", but the header ends there; its bits above
  // bit 63 are dropped. The byte after it is the next atom.
  Bytes bytes = {0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03};
  MemorySource source(bytes);
  Decoder decoder(source, UINT64_MAX);
  Atom atom = decoder.next();
  EXPECT_EQ(atom.kind, AtomKind::Map);
  // The first byte gives 4 bits and the next eight give 56, so the ninth has only bits 60 to 63
  // left to fill and three of its seven value bits fall off the top.
  EXPECT_EQ(atom.arg, UINT64_MAX);
  EXPECT_TRUE(decoder.next().is_special(SpecialId::True));
}

TEST(IntegerEncoding, picks_width_by_type_and_value) {
  struct Case {
    Bytes actual;
    Bytes expected;
  };
  // The header argument is the payload size minus one, and the sizes used are 1, 2, 3, 4, 6, 8 and
  // 16 bytes. A value needing 5 or 7 bytes takes the next size up: 2^32 is written in 6 and 2^48
  // in 8. Signedness of the C++ type picks the kind, 0x40 or 0x20, but the value alone picks the
  // size. Signed values must keep room for the sign bit, so 128 takes two bytes, because a lone
  // 0x80 would read as -128.
  const Case cases[] = {
      {encode_value(uint8_t{0x00}), {0x40, 0x00}},
      {encode_value(uint16_t{0x00FF}), {0x40, 0xFF}},
      {encode_value(uint16_t{0x0100}), {0x41, 0x00, 0x01}},
      {encode_value(uint32_t{0x123456}), {0x42, 0x56, 0x34, 0x12}},
      {encode_value(uint32_t{0x01000000}), {0x43, 0x00, 0x00, 0x00, 0x01}},
      {encode_value(uint64_t{0xFFFFFFFF}), {0x43, 0xFF, 0xFF, 0xFF, 0xFF}},
      {encode_value(uint64_t{0x100000000}), {0x45, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
      {encode_value(uint64_t{0xFFFFFFFFFFFF}), {0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {encode_value(uint64_t{0x1000000000000}),
       {0x47, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
      {encode_value(static_cast<unsigned __int128>(0xAB)), {0x40, 0xAB}},
      {encode_value(static_cast<unsigned __int128>(1) << 64),
       {0x4F, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {encode_value(int8_t{-1}), {0x20, 0xFF}},
      {encode_value(int16_t{-128}), {0x20, 0x80}},
      {encode_value(int16_t{128}), {0x21, 0x80, 0x00}},
      {encode_value(int32_t{-129}), {0x21, 0x7F, 0xFF}},
      {encode_value(int32_t{-8388608}), {0x22, 0x00, 0x00, 0x80}},
      {encode_value(int32_t{-8388609}), {0x23, 0xFF, 0xFF, 0x7F, 0xFF}},
      {encode_value(int64_t{-2147483649LL}), {0x25, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF}},
      {encode_value(int64_t{1LL << 47}), {0x27, 0, 0, 0, 0, 0, 0x80, 0, 0}},
      {encode_value(static_cast<__int128>(-5)), {0x20, 0xFB}},
      {encode_value(-(static_cast<__int128>(1) << 64)),
       {0x2F, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {encode_value(U'é'), {0x40, 0xE9}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
  }
}

TEST(IntegerEncoding, every_width_reads_back_with_sign_extension) {
  // The top payload bit of a signed atom fills the missing high bytes, so a last byte of 0xFF
  // gives a negative number while 0x7F stays positive at 2^47 - 1. The unsigned 0x45 atom is
  // extended with zeros even though its top bit is set.
  EXPECT_EQ(decode_value<int32_t>({0x22, 0xFF, 0xFF, 0xFF}), -1);
  EXPECT_EQ(decode_value<int64_t>({0x25, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), -2);
  EXPECT_EQ(decode_value<int64_t>({0x25, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), 0x7FFFFFFFFFFF);
  EXPECT_EQ(decode_value<uint64_t>({0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0xFFFFFFFFFFFFu);
  // Any integer atom fits any integer field that holds its value.
  EXPECT_EQ(decode_value<uint8_t>({0x23, 0x7F, 0x00, 0x00, 0x00}), 0x7F);
  EXPECT_EQ(decode_value<int8_t>({0x40, 0x7F}), 127);
  EXPECT_EQ(decode_value<uint16_t>({0x21, 0x05, 0x00}), 5);
  EXPECT_TRUE(decode_value<__int128>({0x22, 0x00, 0x00, 0x80}) == -8388608);
}

TEST(IntegerEncoding, round_trips_extremes_of_every_type) {
  EXPECT_EQ(decode_value<uint64_t>(encode_value(UINT64_MAX)), UINT64_MAX);
  EXPECT_EQ(decode_value<int64_t>(encode_value(INT64_MIN)), INT64_MIN);
  EXPECT_EQ(decode_value<int16_t>(encode_value(int16_t{INT16_MIN})), INT16_MIN);
  auto big = ~static_cast<unsigned __int128>(0);
  EXPECT_TRUE(decode_value<unsigned __int128>(encode_value(big)) == big);
  // big >> 1 is 2^127 - 1, so negating it and then subtracting 1 reaches -2^127 without a signed
  // overflow on the way.
  auto low = -static_cast<__int128>(big >> 1) - 1;
  EXPECT_TRUE(decode_value<__int128>(encode_value(low)) == low);
}

TEST(FloatEncoding, narrows_only_when_exact) {
  // A float is written in the smallest of 2, 4 or 8 bytes that gives back exactly the same value,
  // with headers 0x61, 0x63 and 0x67. 1.0 is 0x3C00 in binary16, so it takes the same three bytes
  // whether it starts as a float or a double.
  EXPECT_EQ(encode_value(1.0f), (Bytes{0x61, 0x00, 0x3C}));
  EXPECT_EQ(encode_value(-2.0f), (Bytes{0x61, 0x00, 0xC0}));
  EXPECT_EQ(encode_value(65504.0f), (Bytes{0x61, 0xFF, 0x7B}));
  EXPECT_EQ(encode_value(0x1p-24f), (Bytes{0x61, 0x01, 0x00}));  // smallest binary16 subnormal
  EXPECT_EQ(encode_value(std::numeric_limits<float>::infinity()), (Bytes{0x61, 0x00, 0x7C}));
  EXPECT_EQ(encode_value(0.1f), (Bytes{0x63, 0xCD, 0xCC, 0xCC, 0x3D}));
  EXPECT_EQ(encode_value(65520.0f).size(), 5u);  // rounds to infinity in binary16
  EXPECT_EQ(encode_value(0x1p-25f).size(), 5u);  // below binary16's smallest subnormal
  // NaN is not narrowed: it keeps the width of its C++ type, 5 bytes with the header for float and
  // 9 for double.
  EXPECT_EQ(encode_value(std::nanf("")).size(), 5u);
  EXPECT_EQ(encode_value(1.0), (Bytes{0x61, 0x00, 0x3C}));
  EXPECT_EQ(encode_value(0.1), (Bytes{0x67, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}));
  // Widening 0.1f adds no precision, so four payload bytes still hold it exactly, whereas the
  // double 0.1 above needs all eight.
  EXPECT_EQ(encode_value(static_cast<double>(0.1f)).size(), 5u);
  EXPECT_EQ(encode_value(1e300).size(), 9u);
  EXPECT_EQ(encode_value(std::nan("")).size(), 9u);
}

TEST(FloatEncoding, round_trips_through_each_width) {
  for (float f : {0.0f, -0.0f, 1.5f, 0.1f, 3.0e38f, 0x1p-20f, -65504.0f}) {
    float back = decode_value<float>(encode_value(f));
    EXPECT_EQ(back, f);
    // -0.0 compares equal to 0.0, so the equality check alone would not notice a lost sign.
    EXPECT_EQ(std::signbit(back), std::signbit(f));
  }
  for (double d : {0.1, 1.0, -1e-300, 0.25}) EXPECT_EQ(decode_value<double>(encode_value(d)), d);
  // NaN is unequal even to itself, so it has to be tested by class and not by value.
  EXPECT_TRUE(std::isnan(decode_value<float>(encode_value(std::nanf("")))));
  EXPECT_TRUE(std::isinf(decode_value<float>({0x61, 0x00, 0xFC})));
}

TEST(SimpleValues, specials_text_options_and_enums) {
  EXPECT_EQ(encode_value(false), Bytes{0x02});
  EXPECT_EQ(encode_value(true), Bytes{0x03});
  EXPECT_EQ(encode_value(std::string("hi")), (Bytes{0xE2, 'h', 'i'}));
  EXPECT_EQ(encode_value(std::optional<uint8_t>{}), Bytes{0x00});
  // An engaged optional is just its value with no wrapper, and only the empty one needs the
  // special atom 0x00.
  EXPECT_EQ(encode_value(std::optional<uint8_t>{7}), (Bytes{0x40, 0x07}));
  EXPECT_EQ(encode_value(Presence{1}), Bytes{0x01});
  EXPECT_EQ(encode_value(Presence{0}), Bytes{0x00});
  // The special atom 0x04 announces a variant name. A symbol's argument is twice its byte length,
  // so the three letters of PAL give 0xC6, while text uses the plain length, as in 0xE2 for "hi".
  EXPECT_EQ(encode_value(Timing::PAL), (Bytes{0x04, 0xC6, 'P', 'A', 'L'}));
  EXPECT_EQ(encode_value(std::pair<uint8_t, bool>{9, true}), (Bytes{0x82, 0x40, 0x09, 0x03}));
  // A byte vector is an ordinary sequence: the header counts elements, not bytes, and each element
  // is an atom of its own, so two values take four bytes after 0x82.
  EXPECT_EQ(encode_value(std::vector<uint8_t>{1, 2}), (Bytes{0x82, 0x40, 0x01, 0x40, 0x02}));
  EXPECT_EQ(encode_value(std::array<uint16_t, 1>{0x1234}), (Bytes{0x81, 0x41, 0x34, 0x12}));
}

TEST(SimpleValues, enum_reads_with_or_without_named_and_from_bytes) {
  EXPECT_EQ(decode_value<Timing>({0x04, 0xC6, 'P', 'A', 'L'}), Timing::PAL);
  EXPECT_EQ(decode_value<Timing>({0xC8, 'N', 'S', 'T', 'C'}), Timing::Ntsc);
  // The name may also arrive as a bytes atom, whose argument is the plain length: 0xE3 here
  // against 0xC6 for the symbol.
  EXPECT_EQ(decode_value<Timing>({0x04, 0xE3, 'P', 'A', 'L'}), Timing::PAL);
}

// A variant that wraps a value writes the value after its name; a unit variant is its name alone.
TEST(SimpleValues, enum_variant_with_a_value_follows_its_name_with_the_value) {
  using Command = SunsoftFME7::Command;
  // No sequence header joins name and value, so the reader has to know from the name Chr that one
  // more atom belongs to the variant.
  const Bytes chr3 = {0x04, 0xC6, 'C', 'h', 'r', 0x40, 0x03};
  const Bytes prg0 = {0x04, 0xC8, 'P', 'r', 'g', '0'};
  EXPECT_EQ(encode_value(Command{Command::Kind::Chr, 3}), chr3);
  // The 0 held beside Prg0 is not written, and reading the bare name gives it back as 0.
  EXPECT_EQ(encode_value(Command{Command::Kind::Prg0, 0}), prg0);
  EXPECT_EQ(decode_value<Command>(chr3), (Command{Command::Kind::Chr, 3}));
  EXPECT_EQ(decode_value<Command>(prg0), (Command{Command::Kind::Prg0, 0}));
  EXPECT_EQ(decode_value<Command>({0xC8, 'P', 'r', 'g', '1', 0x40, 0x02}),
            (Command{Command::Kind::Prg1, 2}));
  // The value must be there and fit its type.
  EXPECT_NE(decode_error<Command>({0x04, 0xC6, 'C', 'h', 'r'}), "");
  // The payload 0x00 0x01 is 256, one more than a single byte can hold.
  EXPECT_NE(decode_error<Command>({0x04, 0xC6, 'C', 'h', 'r', 0x41, 0x00, 0x01}), "");
}

TEST(EncoderForms, dynamic_map_and_unsized_sequence) {
  MemorySink sink;
  Encoder encoder(sink);
  // A dynamic map is bracketed by the specials 0x05 and 0x06 and carries no entry count, so its
  // end must be written explicitly.
  encoder.dynamic_map_begin();
  encoder.symbol("a");
  encoder.uint(1, 1);
  encoder.dynamic_map_end();
  // This writes only the header 0x83; the three elements would be the caller's to write next.
  encoder.sequence(3);
  EXPECT_EQ(sink.bytes(), (Bytes{0x05, 0xC2, 'a', 0x40, 0x01, 0x06, 0x83}));
  try {
    // A sequence header has to hold its element count up front, so a missing count is refused with
    // an exception, and the exact message is part of what is checked.
    encoder.sequence(std::nullopt);
    FAIL() << "an unsized sequence was written";
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "serializing sequences of unknown size is unsupported");
  }
}

}  // namespace
