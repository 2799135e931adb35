/*
 * Checks the Deflate64 decoder on streams assembled bit by bit, so that each length, distance and
 * block header is chosen exactly. A BitWriter collects the stream, finish hands it over, and
 * inflate runs it through the decoder and returns how decoding ended along with the bytes
 * produced. The cases cover codes where Deflate64 departs from Deflate, malformed streams, and the
 * output limit.
 */
#include "image/deflate64.h"

#include <gtest/gtest.h>

#include "image/byte_source.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a Deflate bit stream: header and extra bits least significant first, Huffman codes
// most significant first.
class BitWriter {
 public:
  void bits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bit((value >> i) & 1);
  }
  void code(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  // A literal or length symbol of the fixed code.
  void fixed_symbol(int sym) {
    // The fixed code has four ranges, each with its own base and width. For example, 'x' (120)
    // becomes 0x30 + 120 = 0xA8 in eight bits, 285 becomes 0xC5 in eight, and 256, the end of a
    // block, becomes seven zero bits.
    if (sym < 144)
      code(0x30 + sym, 8);
    else if (sym < 256)
      code(0x190 + sym - 144, 9);
    else if (sym < 280)
      code(sym - 256, 7);
    else
      code(0xC0 + sym - 280, 8);
  }
  // The length field has 16 bits, so data may hold at most 65535 bytes.
  void stored_block(const Bytes& data, bool last) {
    bits(last, 1), bits(0, 2);
    // Stored lengths begin on a byte boundary. The two fields then fill four whole bytes, so the
    // data can be appended to out directly.
    flush_byte();
    bits(data.size(), 16), bits(~data.size() & 0xFFFF, 16);
    out.insert(out.end(), data.begin(), data.end());
  }
  Bytes finish() {
    flush_byte();
    return out;
  }

  Bytes out;

 private:
  void bit(uint32_t b) {
    if (count_ == 0) out.push_back(0);
    out.back() |= static_cast<uint8_t>(b << count_);
    count_ = (count_ + 1) & 7;
  }
  void flush_byte() { count_ = 0; }
  int count_ = 0;
};

struct Inflated {
  DecodeEnd end;
  Bytes bytes;
};

Inflated inflate(const Bytes& stream) {
  MemoryArchiveSource source(stream);
  ChunkInput input(source, 0, stream.size());
  OutputBuffer output;
  DecodeEnd end = inflate_deflate64(input, output);
  return {end, output.bytes()};
}

Bytes pattern(size_t n) {
  Bytes b(n);
  // The product alone repeats every 256 bytes; the shifted term adds one every 512, so bytes 0 and
  // 512 are 0 and 1. A copy taken 32 KiB off therefore shows up as wrong bytes.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
  return b;
}

TEST(Deflate64, length_code_285_carries_sixteen_extra_bits) {
  for (uint32_t extra : {0u, 1u, 258u, 65535u}) {
    SCOPED_TRACE(extra);
    BitWriter w;
    w.bits(1, 1), w.bits(1, 2);  // final, fixed code
    w.fixed_symbol('x');
    w.fixed_symbol(285), w.bits(extra, 16);
    w.code(0, 5);  // distance 1
    w.fixed_symbol(256);
    Inflated got = inflate(w.finish());
    EXPECT_EQ(got.end, DecodeEnd::Finished);
    // One literal plus a match of 3 + extra: with extra 258 the match is 261 long and the output
    // 262 bytes.
    EXPECT_EQ(got.bytes, Bytes(1 + 3 + extra, 'x'));
  }
}

TEST(Deflate64, distance_codes_30_and_31_reach_back_64_kib) {
  struct Case {
    int code;
    uint32_t extra;
    uint32_t distance;
  };
  for (Case c : {Case{29, 8191, 32768}, Case{30, 0, 32769}, Case{30, 16383, 49152},
                 Case{31, 0, 49153}, Case{31, 16383, 65536}}) {
    SCOPED_TRACE(c.distance);
    const Bytes history = pattern(65536);
    BitWriter w;
    // The 65536 bytes of history are one too many for a single stored block, hence the second
    // block of one byte.
    w.stored_block(Bytes(history.begin(), history.begin() + 65535), false);
    w.stored_block(Bytes(history.begin() + 65535, history.end()), false);
    w.bits(1, 1), w.bits(1, 2);
    w.fixed_symbol(264);  // length 10
    // Codes 30 and 31 take 14 extra bits: 49153 + 16383 gives 65536, the farthest distance, which
    // lands on the first byte of history.
    w.code(c.code, 5), w.bits(c.extra, c.code < 30 ? 13 : 14);
    w.fixed_symbol(256);
    Inflated got = inflate(w.finish());
    ASSERT_EQ(got.end, DecodeEnd::Finished);
    Bytes expected = history;
    // The vector grows with each step, so the same distance moves the source forward by one byte
    // each time.
    for (int i = 0; i < 10; ++i) expected.push_back(expected[expected.size() - c.distance]);
    EXPECT_EQ(got.bytes, expected);
  }
}

TEST(Deflate64, malformed_streams_fail_and_keep_earlier_output) {
  auto fixed_then = [](auto tail) {
    BitWriter w;
    w.stored_block({'a', 'b', 'c'}, false);
    w.bits(1, 1), w.bits(1, 2);
    tail(w);
    return w.finish();
  };
  // In the last case symbol 256 never comes: after 'd' only five padding bits remain, fewer than
  // its seven-bit code needs.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"distance before the start", fixed_then([](BitWriter& w) {
         w.fixed_symbol(257), w.code(3, 5);  // distance 4 after 3 bytes
       })},
      {"length symbol 286", fixed_then([](BitWriter& w) { w.fixed_symbol(286), w.code(0, 5); })},
      {"reserved block type",
       [] {
         BitWriter w;
         w.stored_block({'a', 'b', 'c'}, false);
         w.bits(1, 1), w.bits(3, 2);
         return w.finish();
       }()},
      {"stored length check fails",
       [] {
         BitWriter w;
         w.stored_block({'a', 'b', 'c'}, false);
         w.bits(1, 1), w.bits(0, 2), w.bits(5, 16), w.bits(5, 16);
         return w.finish();
       }()},
      {"stream ends without a final block", fixed_then([](BitWriter& w) { w.fixed_symbol('d'); })},
  };
  for (const auto& [label, stream] : cases) {
    SCOPED_TRACE(label);
    Inflated got = inflate(stream);
    EXPECT_EQ(got.end, DecodeEnd::Damaged);
    // Output may hold more than the stored block, such as the 'd', so only the first three bytes
    // are compared. The size must be asserted before the range is formed.
    ASSERT_GE(got.bytes.size(), 3u);
    EXPECT_EQ(Bytes(got.bytes.begin(), got.bytes.begin() + 3), (Bytes{'a', 'b', 'c'}));
  }
}

TEST(Deflate64, output_stops_at_the_entry_limit) {
  // About 64 KiB of matches per 3 bytes of stream: a bomb well past the limit.
  BitWriter w;
  w.bits(1, 1), w.bits(1, 2);
  w.fixed_symbol(0);
  // Each match adds 3 + 65535 = 65538 bytes, and the loop ends only once the total has passed the
  // limit.
  for (size_t made = 1; made <= kMaxEntryBytes; made += 65538) {
    w.fixed_symbol(285), w.bits(65535, 16), w.code(0, 5);
  }
  w.fixed_symbol(256);
  Inflated got = inflate(w.finish());
  EXPECT_EQ(got.end, DecodeEnd::TooLarge);
  EXPECT_EQ(got.bytes.size(), kMaxEntryBytes);
}

}  // namespace
