#include "state_mutator.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "state/atom.h"

namespace {

constexpr size_t kSignatureBytes = 4;

// One atom of the document: where its header starts and ends, and its payload's size.
struct AtomSpot {
  size_t start = 0;
  size_t header_end = 0;
  AtomKind kind = AtomKind::Special;
  uint64_t arg = 0;
  size_t payload = 0;
  bool in_byte_array = false;  // a one-byte UInt right after a Sequence or another such UInt
};

// Decodes one atom header at `at` the way the reader does (at most nine further bytes).
bool read_header(const uint8_t* data, size_t size, size_t at, AtomSpot& spot) {
  if (at >= size) return false;
  uint8_t b = data[at++];
  spot.kind = static_cast<AtomKind>(b >> 5);
  spot.arg = b & 0x0F;
  bool more = (b & 0x10) != 0;
  for (int i = 0; more && i < 9; ++i) {
    if (at >= size) return false;
    b = data[at++];
    spot.arg |= uint64_t(b & 0x7F) << (4 + 7 * i);
    more = (b & 0x80) != 0;
  }
  spot.header_end = at;
  return true;
}

size_t payload_size(const AtomSpot& spot) {
  switch (spot.kind) {
    case AtomKind::Int:
    case AtomKind::UInt:
    case AtomKind::Float: return size_t(spot.arg) + 1;
    case AtomKind::Bytes: return size_t(spot.arg);
    case AtomKind::Symbol: return (spot.arg & 1) ? 0 : size_t(spot.arg / 2);
    default: return 0;
  }
}

// Every atom is a header and a fixed payload, and the elements of a sequence or map are simply
// the atoms that follow, so one linear pass finds them all. Stops at the first atom that does
// not fit.
std::vector<AtomSpot> walk(const uint8_t* data, size_t size) {
  std::vector<AtomSpot> spots;
  size_t at = kSignatureBytes;
  while (at < size) {
    AtomSpot spot;
    spot.start = at;
    if (!read_header(data, size, at, spot)) break;
    spot.payload = payload_size(spot);
    if (spot.payload > size - spot.header_end) break;
    if (spot.kind == AtomKind::UInt && spot.arg == 0 && !spots.empty()) {
      const AtomSpot& prev = spots.back();
      spot.in_byte_array =
          prev.kind == AtomKind::Sequence || (prev.kind == AtomKind::UInt && prev.in_byte_array);
    }
    at = spot.header_end + spot.payload;
    spots.push_back(spot);
  }
  return spots;
}

// Only integers of a width the reader accepts; damaged atoms are left to the byte mutations.
bool is_integer(const AtomSpot& s) {
  if (s.kind != AtomKind::Int && s.kind != AtomKind::UInt) return false;
  for (size_t width : {1, 2, 3, 4, 6, 8, 16}) {
    if (s.payload == width) return true;
  }
  return false;
}
bool is_length(const AtomSpot& s) {
  return s.kind == AtomKind::Sequence || s.kind == AtomKind::Map || s.kind == AtomKind::Bytes ||
         (s.kind == AtomKind::Symbol && (s.arg & 1) == 0);
}

// Values that sit on the edges checks are made of.
uint64_t interesting_value(uint64_t old, unsigned width_bytes, std::mt19937& rng) {
  const uint64_t top = width_bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width_bytes)) - 1;
  switch (rng() % 8) {
    case 0: return 0;
    case 1: return old + 1;
    case 2: return old - 1;
    case 3: return top;
    case 4: return top >> 1;
    case 5: return (top >> 1) + 1;
    case 6: return rng() % 17;
    default: return (uint64_t(rng()) << 32) | rng();
  }
}

// Replaces data[from, to) with `with`, if the result fits.
size_t splice(uint8_t* data, size_t size, size_t max_size, size_t from, size_t to,
              const uint8_t* with, size_t with_size) {
  const size_t new_size = size - (to - from) + with_size;
  if (new_size > max_size) return 0;
  std::memmove(data + from + with_size, data + to, size - to);
  std::memcpy(data + from, with, with_size);
  return new_size;
}

size_t rewrite_integer(uint8_t* data, size_t size, size_t max_size, const AtomSpot& s,
                       std::mt19937& rng) {
  const size_t width = s.payload;
  uint64_t old = 0;
  for (size_t i = 0; i < std::min<size_t>(width, 8); ++i) {
    old |= uint64_t(data[s.header_end + i]) << (8 * i);
  }
  // Now and then the same value in another width: the reader accepts any width that fits.
  static constexpr unsigned kWidths[] = {1, 2, 4, 8};
  const unsigned new_width = rng() % 4 == 0 ? kWidths[rng() % 4] : unsigned(width);
  const uint64_t value = rng() % 4 == 0 ? old : interesting_value(old, new_width, rng);
  uint8_t atom[10 + 16];
  const int header = encode_atom_header(s.kind, new_width - 1, atom);
  for (unsigned i = 0; i < new_width; ++i) atom[header + i] = i < 8 ? uint8_t(value >> (8 * i)) : 0;
  return splice(data, size, max_size, s.start, s.header_end + width, atom, header + new_width);
}

size_t rewrite_length(uint8_t* data, size_t size, size_t max_size, const AtomSpot& s,
                      std::mt19937& rng) {
  // A new symbol's argument is twice its length; keep it even so it stays a new symbol.
  const bool symbol = s.kind == AtomKind::Symbol;
  uint64_t length = symbol ? s.arg / 2 : s.arg;
  switch (rng() % 6) {
    case 0: length = 0; break;
    case 1: length += 1; break;
    case 2: length -= 1; break;
    case 3: length *= 2; break;
    case 4: length = uint64_t{1} << (rng() % 63); break;
    default: length = rng() % 64; break;
  }
  uint8_t header[10];
  const int n = encode_atom_header(s.kind, symbol ? length * 2 : length, header);
  return splice(data, size, max_size, s.start, s.header_end, header, size_t(n));
}

}  // namespace

size_t mutate_state_atom(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  if (size <= kSignatureBytes) return 0;
  std::mt19937 rng(seed);
  const std::vector<AtomSpot> spots = walk(data, size);
  std::vector<const AtomSpot*> fields, elements, lengths;
  for (const AtomSpot& s : spots) {
    if (is_integer(s)) (s.in_byte_array ? elements : fields).push_back(&s);
    if (is_length(s)) lengths.push_back(&s);
  }
  // Record fields first: the byte arrays (RAM, nametables, CHR-RAM) hold most integers but few
  // of the values the checks and the running code depend on.
  const unsigned pick = rng() % 8;
  const std::vector<const AtomSpot*>& from = pick < 4 ? fields : pick < 5 ? elements : lengths;
  if (from.empty()) return 0;
  const AtomSpot& s = *from[rng() % from.size()];
  return is_length(s) ? rewrite_length(data, size, max_size, s, rng)
                      : rewrite_integer(data, size, max_size, s, rng);
}
