/*
 * Turns values into atoms, each a header holding a kind and an argument, with payload bytes after
 * it where the kind needs them. Numbers are first cut to their shortest lossless width, then pass
 * through `payload` and `atom` to `put`, which picks the buffer or the sink. The symbol table
 * lasts as long as the encoder, so one encoder serves one document, with `header` called first.
 */
#include "state/encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "state/error.h"
#include "state/half_float.h"

namespace {

// Ascending order matters: both integer searches stop at the first width that fits.
constexpr std::array<int, 7> kIntWidths = {1, 2, 3, 4, 6, 8, 16};

// Low byte first, zero-filled to 16 bytes; callers send only the leading bytes they need.
template <class T>
std::array<uint8_t, 16> little_endian(T value) {
  std::array<uint8_t, 16> out{};
  for (auto& b : out) {
    b = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
  return out;
}

}  // namespace

void Encoder::header(uint8_t version) {
  const uint8_t bytes[4] = {0x50, 0x6F, 0x74, version};
  put(bytes, 4);
}

void Encoder::atom(AtomKind kind, uint64_t arg) {
  uint8_t buf[10];
  int n = encode_atom_header(kind, arg, buf);
  put(buf, size_t(n));
}

// The argument is the byte count less one, so a 3-byte payload has argument 2.
void Encoder::payload(AtomKind kind, const uint8_t* le, int count) {
  atom(kind, static_cast<uint64_t>(count - 1));
  put(le, size_t(count));
}

void Encoder::byte_sequence(std::span<const uint8_t> data) {
  atom(AtomKind::Sequence, data.size());
  constexpr size_t kPiece = 256;  // bytes of data per write to a sink
  uint8_t pairs[2 * kPiece];
  for (size_t done = 0; done < data.size();) {
    const size_t n = std::min(kPiece, data.size() - done);
    uint8_t* pair = pairs;
    if (out_) {
      const size_t at = out_->size();
      out_->resize(at + 2 * n);
      // Fetched again for each piece, since the resize may move the buffer's storage.
      pair = out_->data() + at;
    }
    for (size_t i = 0; i < n; ++i) {
      pair[2 * i] = kOneByteUInt;
      pair[2 * i + 1] = data[done + i];
    }
    if (!out_) sink_->write(std::span<const uint8_t>(pairs, 2 * n));
    done += n;
  }
}

void Encoder::wide_uint(unsigned __int128 value, int type_bytes) {
  int count = type_bytes;
  for (int w : kIntWidths) {
    if (w > type_bytes) break;
    // Testing for 16 first avoids a shift by all 128 bits, which is undefined. 0x12345 leaves 1
    // after a 16-bit shift and 0 after 24, so it takes 3 bytes.
    if (w == 16 || (value >> (8 * w)) == 0) {
      count = w;
      break;
    }
  }
  payload(AtomKind::UInt, little_endian(value).data(), count);
}

void Encoder::sint(__int128 value, int type_bytes) {
  int count = type_bytes;
  for (int w : kIntWidths) {
    if (w > type_bytes) break;
    if (w == 16) {
      count = w;
      break;
    }
    // The sign bit must fit too: 127 takes one byte, 200 takes two.
    __int128 limit = static_cast<__int128>(1) << (8 * w - 1);
    if (value >= -limit && value < limit) {
      count = w;
      break;
    }
  }
  payload(AtomKind::Int, little_endian(static_cast<unsigned __int128>(value)).data(), count);
}

void Encoder::f32(float value) {
  // 1.5 becomes 0x3E00 and is sent as 00 3E; 0.1 has no exact half and keeps 4 bytes.
  if (auto half = exact_half(value)) {
    const uint8_t le[2] = {static_cast<uint8_t>(*half & 0xFF), static_cast<uint8_t>(*half >> 8)};
    payload(AtomKind::Float, le, 2);
    return;
  }
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  payload(AtomKind::Float, little_endian(bits).data(), 4);
}

void Encoder::f64(double value) {
  // A double narrows only when the float holds it exactly; NaN never compares equal, so it
  // keeps all 8 bytes.
  bool fits_float = std::isinf(value) || (std::fabs(value) <= std::numeric_limits<float>::max() &&
                                          static_cast<double>(static_cast<float>(value)) == value);
  if (fits_float) {
    // May narrow again: 0.5 ends up as 2 bytes.
    f32(static_cast<float>(value));
    return;
  }
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  payload(AtomKind::Float, little_endian(bits).data(), 8);
}

void Encoder::bytes(std::span<const uint8_t> data) {
  atom(AtomKind::Bytes, data.size());
  put(data.data(), data.size());
}

void Encoder::text(std::string_view data) {
  bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

// An even argument defines a name, an odd one refers back. A first name "pc" is sent with argument
// 4 and its text, later with argument 1 alone.
void Encoder::symbol(std::string_view name) {
  auto it = symbols_.find(name);
  if (it != symbols_.end()) {
    atom(AtomKind::Symbol, it->second * 2 + 1);
    return;
  }
  uint64_t number = symbols_.size();
  symbols_.emplace(std::string(name), number);
  atom(AtomKind::Symbol, static_cast<uint64_t>(name.size()) * 2);
  put(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

void Encoder::sequence(std::optional<uint64_t> count) {
  if (!count) throw StateError("serializing sequences of unknown size is unsupported");
  atom(AtomKind::Sequence, *count);
}
