/*
 * Decodes a stream of atoms, each a header followed by whatever payload its kind calls for.
 * read_atom() checks the header, next() and peek() give the typed readers one atom of lookahead,
 * and the payload is then taken through read_exact(), from memory or from a source. Symbols
 * defined along the way go into a table that later atoms refer to by number, so values must be
 * read or skipped strictly in order. A capture copies the bytes as they pass, and a replay decodes
 * held bytes before returning to the interrupted position.
 */
#include "state/decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "state/error.h"
#include "state/half_float.h"
#include "state/utf8.h"

namespace {

// Counts payload bytes, which is the atom's argument plus one. The largest, 16, is also the size
// of the buffer in integer().
bool valid_int_width(uint64_t bytes) {
  switch (bytes) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 16: return true;
    default: return false;
  }
}

// Bytes are taken from the source in pieces of this size, so a length claimed by a damaged
// file costs memory only as the bytes actually arrive.
constexpr uint64_t kChunk = 65536;

}  // namespace

// Fills all of `out` or throws. The capture gets the bytes only after a complete read, and code
// that takes bytes around this function must not run during a capture.
void Decoder::read_exact(uint8_t* out, size_t count) {
  if (in_memory_) {
    if (size_t(end_ - cur_) < count) throw StateError("io error: failed to fill whole buffer");
    std::memcpy(out, cur_, count);
    cur_ += count;
  } else {
    read_exact_from_source(out, count);
  }
  if (capture_) capture_->insert(capture_->end(), out, out + count);
}

void Decoder::read_exact_from_source(uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    size_t n = source_->read(std::span<uint8_t>(out + done, count - done));
    if (n == 0) throw StateError("io error: failed to fill whole buffer");
    done += n;
  }
}

void Decoder::header() {
  uint8_t h[4];
  read_exact(h, 4);
  // Each test looks only at the bits set in its constant, so 0x70 passes the first one as well as
  // 0x50. The fourth byte may be 0 or 1.
  bool signature = (h[0] & 0x50) == 0x50 && (h[1] & 0x6F) == 0x6F && (h[2] & 0x74) == 0x74;
  if (!signature || h[3] > 1) throw StateError("incompatible version");
}

Atom Decoder::read_atom() {
  uint8_t b;
  read_exact(&b, 1);
  // For example, FC 12 gives kind 7 (Bytes), argument 12 and "more follows"; the second byte adds
  // 0x12 << 4 = 288, so 300 bytes of payload come next.
  Atom atom{static_cast<AtomKind>(b >> 5), static_cast<uint64_t>(b & 0x0F)};
  // At most nine further bytes; the ninth lands at bit 60, so its upper bits fall off.
  bool more = (b & 0x10) != 0;
  for (int i = 0; more && i < 9; ++i) {
    read_exact(&b, 1);
    atom.arg |= static_cast<uint64_t>(b & 0x7F) << (4 + 7 * i);
    more = (b & 0x80) != 0;
  }
  switch (atom.kind) {
    case AtomKind::Special:
      if (atom.arg >= kSpecialIdCount) {
        throw StateError("unknown special id: " + std::to_string(atom.arg));
      }
      break;
    case AtomKind::Int:
    case AtomKind::UInt:
      // An argument of all ones wraps to 0 here, which is no valid width and is refused as well.
      if (!valid_int_width(atom.arg + 1)) {
        throw StateError("unexpected " + std::string(kind_name(atom.kind)) + " byte count (" +
                         std::to_string(atom.arg + 1) + ")");
      }
      break;
    case AtomKind::Float:
      if (atom.arg != 1 && atom.arg != 3 && atom.arg != 7) {
        throw StateError("unexpected Float byte count (" + std::to_string(atom.arg + 1) + ")");
      }
      break;
    default: break;
  }
  return atom;
}

Atom Decoder::next() {
  if (peeked_) {
    Atom atom = *peeked_;
    peeked_.reset();
    return atom;
  }
  return read_atom();
}

// Reads only the header, so the payload is still ahead in the input. The reference lasts until
// next() takes the atom.
const Atom& Decoder::peek() {
  if (!peeked_) peeked_ = read_atom();
  return *peeked_;
}

// Never returns, which is why callers such as boolean() can end without a return value.
void Decoder::expected(std::string_view wanted, const Atom& got) {
  throw StateError("expected " + std::string(wanted) + ", got " + std::string(kind_name(got.kind)));
}

// One budget covers the whole decode. Comparing before subtracting keeps it from wrapping, and a
// replay costs nothing because its bytes are already held in memory.
void Decoder::charge(uint64_t bytes) {
  if (replaying_) return;
  if (bytes > budget_) {
    throw StateError("the deserialized value is larger than the allowed allocation limit");
  }
  budget_ -= bytes;
}

std::string Decoder::read_string(uint64_t length) {
  // The whole length is charged before anything is allocated. A length of 100000 is then read as
  // 65536 and 34464 bytes.
  charge(length);
  std::string out;
  while (length > 0) {
    size_t piece = static_cast<size_t>(std::min(length, kChunk));
    size_t old = out.size();
    out.resize(old + piece);
    read_exact(reinterpret_cast<uint8_t*>(out.data() + old), piece);
    length -= piece;
  }
  // Checked once over the whole string, since a character may be split between two pieces.
  if (auto problem = utf8_problem(out)) throw StateError("invalid utf8: " + *problem);
  return out;
}

// Goes through read_exact(), so skipped payloads still reach a capture.
void Decoder::discard(uint64_t count) {
  uint8_t scratch[256];
  while (count > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(count, sizeof scratch));
    read_exact(scratch, piece);
    count -= piece;
  }
}

// Copies the name, so the result stays valid when the table grows.
std::string Decoder::symbol_name(const Atom& atom) {
  return std::string(symbol_view(atom));
}

// A reference to a defined symbol views the table; a new symbol is read, entered into the table
// (outside a replay, whose symbols were entered when the bytes were first read) and viewed
// there. The view lasts until the table grows.
std::string_view Decoder::symbol_view(const Atom& atom) {
  // The low bit tells a reference from a definition: argument 7 refers to symbol 3, the fourth one
  // defined, while argument 6 defines a new symbol of 3 bytes.
  uint64_t number = atom.arg >> 1;
  if (atom.arg & 1) {
    if (number >= symbol_ends_.size()) {
      throw StateError("unknown symbol " + std::to_string(number));
    }
    // Names lie end to end and only their ends are stored. With ends 3 and 8, symbol 1 starts at 3
    // and is 5 bytes long.
    uint64_t begin = number == 0 ? 0 : symbol_ends_[number - 1];
    return std::string_view(symbol_bytes_).substr(begin, symbol_ends_[number] - begin);
  }
  // Read and checked before the table is touched, so a bad name adds no entry.
  std::string name = read_string(number);
  // Entering the name a second time would shift the numbers of the symbols defined later.
  if (replaying_) {
    view_text_ = std::move(name);
    return view_text_;
  }
  symbol_bytes_ += name;
  symbol_ends_.push_back(symbol_bytes_.size());
  return std::string_view(symbol_bytes_).substr(symbol_bytes_.size() - name.size());
}

IntValue Decoder::integer(std::string_view wanted) {
  Atom atom = next();
  if (atom.kind != AtomKind::Int && atom.kind != AtomKind::UInt) expected(wanted, atom);
  size_t count = static_cast<size_t>(atom.arg + 1);
  uint8_t le[16];
  read_exact(le, count);
  unsigned __int128 raw = 0;
  // The payload is little-endian, so the loop starts at its last byte: 34 12 becomes 0x12, then
  // 0x1234.
  for (size_t i = count; i-- > 0;) raw = (raw << 8) | le[i];
  IntValue value;
  if (atom.kind == AtomKind::UInt) {
    value.u = raw;
    return value;
  }
  // A one-byte FE is extended to -2. A 16-byte payload already fills the type, and shifting by 128
  // bits would be undefined.
  value.is_signed = true;
  // Sign-extend from the payload width (3- and 6-byte payloads included).
  if (count < 16 && (le[count - 1] & 0x80))
    raw |= ~static_cast<unsigned __int128>(0) << (8 * count);
  value.s = static_cast<__int128>(raw);
  return value;
}

double Decoder::floating(std::string_view wanted) {
  Atom atom = next();
  if (atom.kind != AtomKind::Float) expected(wanted, atom);
  uint8_t le[8];
  size_t count = static_cast<size_t>(atom.arg + 1);
  read_exact(le, count);
  uint64_t raw = 0;
  for (size_t i = count; i-- > 0;) raw = (raw << 8) | le[i];
  // read_atom() lets only 2, 4 and 8 bytes through, so what remains after these two tests is a
  // double.
  if (count == 2) return half_to_float(static_cast<uint16_t>(raw));
  if (count == 4) return std::bit_cast<float>(static_cast<uint32_t>(raw));
  return std::bit_cast<double>(raw);
}

bool Decoder::boolean() {
  Atom atom = next();
  if (atom.is_special(SpecialId::True)) return true;
  if (atom.is_special(SpecialId::False)) return false;
  expected("bool", atom);
}

void Decoder::unit() {
  Atom atom = next();
  if (!atom.is_special(SpecialId::Unit)) expected("unit", atom);
}

std::string Decoder::text(std::string_view wanted) {
  Atom atom = next();
  if (atom.kind == AtomKind::Bytes) return read_string(atom.arg);
  if (atom.kind == AtomKind::Symbol) return symbol_name(atom);
  expected(wanted, atom);
}

std::string Decoder::identifier() {
  return std::string(identifier_view());
}

// The view points into the symbol table or into view_text_, so use or copy it before decoding the
// next name.
std::string_view Decoder::identifier_view() {
  Atom atom = next();
  if (atom.kind == AtomKind::Symbol) return symbol_view(atom);
  if (atom.kind == AtomKind::Bytes) {
    view_text_ = read_string(atom.arg);
    return view_text_;
  }
  expected("identifier", atom);
}

void Decoder::byte_elements(uint64_t count, uint8_t* out) {
  constexpr uint8_t kOneByteUInt = uint8_t(uint8_t(AtomKind::UInt) << 5);
  for (uint64_t i = 0; i < count; ++i) {
    // Shortcut for the plain two-byte form, where 40 07 stores 7. A peeked atom must be used
    // first, and a capture must see the bytes, so both take the slow path. That path accepts any
    // integer width as long as the value is 0 to 255.
    if (in_memory_ && !peeked_ && !capture_ && end_ - cur_ >= 2 && cur_[0] == kOneByteUInt) {
      out[i] = cur_[1];
      cur_ += 2;
      continue;
    }
    const IntValue v = integer("u8");
    const bool fits = v.is_signed ? v.s >= 0 && v.s <= 0xFF : v.u <= 0xFF;
    if (!fits) throw StateError("numerical data cannot fit");
    out[i] = uint8_t(v.is_signed ? v.s : v.u);
  }
}

MapCursor Decoder::map_start() {
  Atom atom = next();
  if (atom.kind == AtomKind::Map) return MapCursor{false, atom.arg};
  if (atom.is_special(SpecialId::DynamicMap)) return MapCursor{true, 0};
  if (atom.is_special(SpecialId::Unit) || atom.is_special(SpecialId::None)) return MapCursor{};
  expected("map", atom);
}

bool Decoder::map_has_entry(MapCursor& cursor) {
  if (!cursor.dynamic) {
    if (cursor.remaining == 0) return false;
    // Counts the entry before it is read; the caller must consume its key and value before asking
    // again.
    --cursor.remaining;
    return true;
  }
  // Only peeks, so that a key found here is still there for the caller to read.
  if (peek().is_special(SpecialId::DynamicEnd)) {
    next();
    // The cursor now counts as a fixed map with nothing left, so asking again returns false
    // without reading further.
    cursor.dynamic = false;
    return false;
  }
  return true;
}

uint64_t Decoder::sequence_start(std::string_view wanted) {
  Atom atom = next();
  if (atom.kind != AtomKind::Sequence) expected(wanted, atom);
  return atom.arg;
}

void Decoder::skip_value() {
  // Iterative, so a deeply nested value cannot exhaust the stack. Each frame counts the values
  // still owed at one level; a dynamic map's frame ends at its DynamicEnd instead. A map's
  // count of 2 x entries saturates: a count that large outlasts any file anyway.
  struct Frame {
    uint64_t remaining;
    bool dynamic;
  };
  // Starts with one value owed, the one to skip.
  std::vector<Frame> stack{{1, false}};
  auto open = [&stack](Frame frame) {
    // A finished counted level is replaced rather than kept, so a chain of one-element
    // containers needs no memory per level.
    if (!stack.back().dynamic && stack.back().remaining == 0) stack.pop_back();
    // The push may move the stack's storage and the pop may remove the current frame, so `top`
    // must not be used after open().
    stack.push_back(frame);
  };
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.dynamic && top.remaining == 0) {
      stack.pop_back();
      continue;
    }
    Atom atom = next();
    if (top.dynamic) {
      if (atom.is_special(SpecialId::DynamicEnd)) {
        stack.pop_back();
        continue;
      }
    } else {
      // Counted before the value's contents are opened, so open() can see that this level is
      // finished. A sequence of 2 as the only value replaces the first frame instead of stacking
      // on it.
      --top.remaining;
    }
    switch (atom.kind) {
      case AtomKind::Special:
        // Named only announces an enum; the variant name after it belongs to the same value.
        // Written enums carry no content, so the name completes the value.
        if (atom.is_special(SpecialId::Named) && !top.dynamic) ++top.remaining;
        if (atom.is_special(SpecialId::DynamicMap)) open({0, true});
        break;
      case AtomKind::Int:
      case AtomKind::UInt:
      case AtomKind::Float: discard(atom.arg + 1); break;
      case AtomKind::Bytes:
        // Skipped bytes count against the budget just as read ones do, since a capture may be
        // keeping them.
        charge(atom.arg);
        discard(atom.arg);
        break;
      // The name is not needed, but a new symbol must still enter the table or later references
      // would find the wrong one.
      case AtomKind::Symbol: symbol_view(atom); break;
      case AtomKind::Sequence: open({atom.arg, false}); break;
      case AtomKind::Map:
        open({atom.arg > UINT64_MAX / 2 ? UINT64_MAX : atom.arg * 2, false});
        break;
    }
  }
}

// Appends to `out`, which must outlive the capture. The header of a peeked atom has already left
// the input, so it is encoded again here; without it the captured value would lack its start.
void Decoder::begin_capture(std::vector<uint8_t>& out) {
  capture_ = &out;
  if (peeked_) {
    uint8_t buf[10];
    int n = encode_atom_header(peeked_->kind, peeked_->arg, buf);
    out.insert(out.end(), buf, buf + n);
  }
}

// There is one slot for the saved position, so replays cannot be nested, and `held` must stay
// alive until end_replay(). The peeked atom belongs to the outer input and is set aside with it.
void Decoder::begin_replay(std::span<const uint8_t> held) {
  saved_ = {in_memory_, cur_, end_};
  in_memory_ = true;
  cur_ = held.data();
  end_ = held.data() + held.size();
  replaying_ = true;
  saved_peek_ = peeked_;
  peeked_.reset();
}

// Goes back to where the outer input stopped; held bytes not yet read are dropped, along with an
// atom peeked from them.
void Decoder::end_replay() {
  in_memory_ = saved_.in_memory;
  cur_ = saved_.cur;
  end_ = saved_.end;
  replaying_ = false;
  peeked_ = saved_peek_;
  saved_peek_.reset();
}
