/*
 * Decodes a raw Deflate64 stream into an OutputBuffer that doubles as the match window. Inflater
 * reads a block header, then either copies stored bytes or sets up a literal/length and a distance
 * Huffman table and expands symbols until the end-of-block code. All steps share one BitReader, so
 * reads must happen in exactly the stream's order. Its `exhausted` flag is never cleared, which
 * lets a check made after several reads cover them all.
 */
#include "image/deflate64.h"

#include <array>
#include <span>

namespace {

constexpr int kMaxBits = 15;
constexpr int kLiteralCodes = 288;  // 286 and 287 take part in the fixed code but never occur
constexpr int kDistanceCodes = 32;
constexpr int kEndOfBlock = 256;

// Indexed by symbol - 257, together with kLengthExtra. Symbol 266 is index 9: base 13 plus one
// extra bit, so a length of 13 or 14.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
constexpr std::array<uint16_t, kDistanceCodes> kDistanceBase = {
    1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
    49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<uint8_t, kDistanceCodes> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The order in which a dynamic block sends the lengths of its code-length code. Entries past the
// sent count stay zero, meaning unused.
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// Least-significant-bit-first reader over the entry's chunks. Running dry sets `exhausted`
// and yields zeros, so callers check the flag once per symbol instead of per bit.
class BitReader {
 public:
  explicit BitReader(ChunkInput& input) : input_(input) {}

  // New bytes go in above the bits already held, so the oldest bit is always the lowest. A byte is
  // added only while count_ is below n, so at most 15 + 8 = 23 bits are held and the 32-bit buffer
  // cannot overflow. With n = 0 nothing is read and the result is 0.
  uint32_t bits(int n) {  // n <= 16
    while (count_ < n) {
      int byte = next_byte();
      if (byte < 0) {
        exhausted = true;
        return 0;
      }
      buffer_ |= static_cast<uint32_t>(byte) << count_;
      count_ += 8;
    }
    uint32_t value = buffer_ & ((1u << n) - 1);
    buffer_ >>= n;
    count_ -= n;
    return value;
  }
  // Drops the rest of the current byte (fewer than 8 bits are ever buffered between calls).
  void align() {
    buffer_ = 0;
    count_ = 0;
  }
  int next_byte() {
    if (pos_ == chunk_.size()) {
      chunk_ = input_.next();
      pos_ = 0;
      if (chunk_.empty()) return -1;
    }
    return chunk_[pos_++];
  }

  bool exhausted = false;

 private:
  ChunkInput& input_;
  std::span<const uint8_t> chunk_;
  size_t pos_ = 0;
  uint32_t buffer_ = 0;
  int count_ = 0;
};

// A canonical Huffman code as counts per length and symbols in code order.
struct Huffman {
  std::array<uint16_t, kMaxBits + 1> count{};
  std::array<uint16_t, kLiteralCodes> symbol{};

  // False for an over-subscribed set of lengths, or an incomplete one other than a lone code.
  bool build(std::span<const uint8_t> lengths) {
    count.fill(0);
    for (uint8_t len : lengths) ++count[len];
    if (count[0] == lengths.size()) return true;  // no codes: any use is an error
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
      // `left` is the number of codes still free at this length: it doubles with each extra bit,
      // and each code in use takes one. Lengths 1, 2, 2 give 2 - 1 = 1, then 2 - 2 = 0, a complete
      // set; three codes of length 1 give -1.
      left = (left << 1) - count[len];
      if (left < 0) return false;
    }
    std::array<uint16_t, kMaxBits + 1> offset{};
    // Sorts the symbols by code length, then by number, with offset[len] as the next free slot for
    // that length. Lengths {2, 1, 2} for symbols 0 to 2 give the symbol order {1, 0, 2}.
    for (int len = 1; len < kMaxBits; ++len) offset[len + 1] = offset[len] + count[len];
    for (size_t sym = 0; sym < lengths.size(); ++sym) {
      if (lengths[sym] != 0) symbol[offset[lengths[sym]]++] = static_cast<uint16_t>(sym);
    }
    // The lone code is accepted only with a length of one bit. Its unused sibling matches nothing
    // in decode, which then returns -1.
    bool single = lengths.size() - count[0] == 1 && count[1] == 1;
    return left == 0 || single;
  }

  // The next symbol, or -1 for a code that is not in the table or input that ran out.
  int decode(BitReader& in) const {
    // `first` is the lowest code of the current length and `index` the slot of its symbol. With
    // the order {1, 0, 2} above and bits 1, 0: code 1 is past the single 1-bit code, so index
    // becomes 1 and first 2; code 2 then matches and gives symbol[1], which is 0. Codes arrive
    // highest bit first, hence the bit-by-bit reading.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>(in.bits(1));
      if (in.exhausted) return -1;
      int n = count[len];
      if (code - n < first) return symbol[index + (code - first)];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }
};

class Inflater {
 public:
  Inflater(ChunkInput& input, OutputBuffer& output) : in_(input), out_(output) {}

  DecodeEnd run() {
    for (bool last = false; !last;) {
      // The final-block bit comes before the block itself, so the loop ends only once that block
      // is decoded. Type 3 is reserved and counts as damage.
      last = in_.bits(1) == 1;
      uint32_t type = in_.bits(2);
      if (in_.exhausted) return DecodeEnd::Damaged;
      DecodeEnd end = type == 0   ? stored_block()
                      : type == 1 ? fixed_block()
                      : type == 2 ? dynamic_block()
                                  : DecodeEnd::Damaged;
      if (end != DecodeEnd::Finished) return end;
    }
    return DecodeEnd::Finished;
  }

 private:
  DecodeEnd stored_block() {
    in_.align();
    // Two 16-bit reads from an aligned position leave no bits buffered, so next_byte can take over
    // below without skipping data.
    uint32_t len = in_.bits(16);
    uint32_t nlen = in_.bits(16);
    // The second field is the one's complement of the first: a length of 5 must come with 0xFFFA.
    if (in_.exhausted || len != (~nlen & 0xFFFF)) return DecodeEnd::Damaged;
    for (uint32_t i = 0; i < len; ++i) {
      int byte = in_.next_byte();
      if (byte < 0) return DecodeEnd::Damaged;
      if (!out_.push(static_cast<uint8_t>(byte))) return DecodeEnd::TooLarge;
    }
    return DecodeEnd::Finished;
  }

  DecodeEnd fixed_block() {
    std::array<uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
    for (int i = 0; i < kLiteralCodes; ++i) {
      lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    }
    for (int i = 0; i < kDistanceCodes; ++i) lengths[kLiteralCodes + i] = 5;
    Huffman lit, dist;
    // The results can be ignored because these constant lengths form complete codes: 152/256 +
    // 112/512 + 24/128 = 1, and 32 codes of 5 bits fill their space exactly.
    lit.build(std::span(lengths).first(kLiteralCodes));
    dist.build(std::span(lengths).subspan(kLiteralCodes));
    return codes(lit, dist);
  }

  DecodeEnd dynamic_block() {
    const uint32_t nlit = in_.bits(5) + 257;
    const uint32_t ndist = in_.bits(5) + 1;
    const uint32_t ncode = in_.bits(4) + 4;
    // With nlit at most 286 and ndist at most 32, the 318 lengths fit the 320-element array below.
    if (in_.exhausted || nlit > 286) return DecodeEnd::Damaged;

    std::array<uint8_t, 19> code_lengths{};
    for (uint32_t i = 0; i < ncode; ++i) code_lengths[kCodeLengthOrder[i]] = in_.bits(3);
    Huffman lencode;
    if (in_.exhausted || !lencode.build(code_lengths)) return DecodeEnd::Damaged;

    std::array<uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
    // Both tables' lengths form one sequence, so a repeat may run from the literal/length part
    // into the distance part.
    for (uint32_t i = 0; i < nlit + ndist;) {
      int sym = lencode.decode(in_);
      if (sym < 0) return DecodeEnd::Damaged;
      if (sym < 16) {
        lengths[i++] = static_cast<uint8_t>(sym);
        continue;
      }
      uint8_t value = 0;
      uint32_t repeat = 0;
      if (sym == 16) {
        if (i == 0) return DecodeEnd::Damaged;  // nothing to repeat
        value = lengths[i - 1];
        repeat = 3 + in_.bits(2);
      } else if (sym == 17) {
        repeat = 3 + in_.bits(3);
      } else {
        repeat = 11 + in_.bits(7);
      }
      // Checked before writing, so a repeat cannot run past the announced number of lengths.
      if (in_.exhausted || repeat > nlit + ndist - i) return DecodeEnd::Damaged;
      for (; repeat > 0; --repeat) lengths[i++] = value;
    }
    if (lengths[kEndOfBlock] == 0) return DecodeEnd::Damaged;  // the block could never end

    // Literal/length lengths are followed directly by the distance lengths.
    Huffman lit, dist;
    if (!lit.build(std::span(lengths).first(nlit))) return DecodeEnd::Damaged;
    if (!dist.build(std::span(lengths).subspan(nlit, ndist))) return DecodeEnd::Damaged;
    return codes(lit, dist);
  }

  DecodeEnd codes(const Huffman& lit, const Huffman& dist) {
    for (;;) {
      int sym = lit.decode(in_);
      if (sym < 0) return DecodeEnd::Damaged;
      if (sym < 256) {
        if (!out_.push(static_cast<uint8_t>(sym))) return DecodeEnd::TooLarge;
        continue;
      }
      if (sym == kEndOfBlock) return DecodeEnd::Finished;
      sym -= 257;
      // Symbols 286 and 287, which the fixed code can produce, have no table entry and stop here.
      if (sym >= static_cast<int>(kLengthBase.size())) return DecodeEnd::Damaged;
      const uint32_t length = kLengthBase[sym] + in_.bits(kLengthExtra[sym]);
      int dsym = dist.decode(in_);
      if (dsym < 0) return DecodeEnd::Damaged;
      // The largest case is code 31: 49,153 plus 14 extra bits, at most 16,383, gives 65,536.
      const uint32_t distance = kDistanceBase[dsym] + in_.bits(kDistanceExtra[dsym]);
      // A distance beyond the output so far would index before its start in copy_match.
      if (in_.exhausted || distance > out_.size()) return DecodeEnd::Damaged;
      if (!copy_match(length, distance)) return DecodeEnd::TooLarge;
    }
  }

  // Byte by byte: a match may overlap the bytes it is producing (distance < length).
  bool copy_match(uint32_t length, uint32_t distance) {
    auto& bytes = out_.bytes();
    for (uint32_t i = 0; i < length; ++i) {
      // The output grows with each push, so a constant distance moves the source along: distance 1
      // repeats the last byte. The byte is copied out first because a push may reallocate the
      // storage.
      uint8_t byte = bytes[bytes.size() - distance];
      if (!out_.push(byte)) return false;
    }
    return true;
  }

  BitReader in_;
  OutputBuffer& out_;
};

}  // namespace

DecodeEnd inflate_deflate64(ChunkInput& input, OutputBuffer& output) {
  return Inflater(input, output).run();
}
