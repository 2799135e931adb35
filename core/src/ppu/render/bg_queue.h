#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// A background queue entry: (2-bit pixel, palette 0-3).
using BgPixel = std::pair<uint8_t, uint8_t>;

namespace bg_queue_detail {

// For each pattern plane byte: bit 7 - i as element i (bit 7 of a plane is the leftmost pixel).
constexpr std::array<std::array<uint16_t, 8>, 256> make_plane_pixels() {
  std::array<std::array<uint16_t, 8>, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned i = 0; i < 8; ++i) table[b][i] = uint16_t((b >> (7 - i)) & 1);
  return table;
}
inline constexpr std::array<std::array<uint16_t, 8>, 256> kPlanePixels = make_plane_pixels();

}  // namespace bg_queue_detail

// The background pixel queue, oldest entry first. One entry leaves on nearly every dot, so it is
// a ring over power-of-two storage: a pop moves an index instead of the entries. An entry is held
// as one 16-bit word, pixel in the low byte and palette in the high byte, so a tile of 8 entries
// is built in one sweep. The storage only grows when a restored queue is longer than anything the
// fetch schedule produces (it holds 8 to 17 entries while the fetches stay aligned).
class BgQueue {
 public:
  using value_type = BgPixel;
  static constexpr std::size_t kInitialCapacity = 64;

  BgQueue() : slots_(kInitialCapacity), mask_(kInitialCapacity - 1) {}
  // A moved-from queue would be left without storage; copying 128 bytes costs nothing.
  BgQueue(const BgQueue&) = default;
  BgQueue& operator=(const BgQueue&) = default;

  std::size_t size() const { return tail_ - head_; }
  bool empty() const { return tail_ == head_; }
  // Position i counted from the oldest entry; i < size().
  BgPixel operator[](std::size_t i) const { return unpack(slots_[(head_ + i) & mask_]); }
  // The entry at i, or a transparent (0, 0) when the queue is not that long.
  [[gnu::always_inline]] BgPixel at_or_transparent(std::size_t i) const {
    return i < size() ? (*this)[i] : BgPixel{0, 0};
  }
  // The same as one packed word, pixel in the low byte and palette in the high byte (0 when the
  // queue is not that long): the pixel path tests and combines the halves without building a
  // pair.
  [[gnu::always_inline]] uint16_t packed_at_or_transparent(std::size_t i) const {
    return i < size() ? slots_[(head_ + i) & mask_] : uint16_t{0};
  }
  static BgPixel unpack(uint16_t w) { return {uint8_t(w), uint8_t(w >> 8)}; }
  // The packed words at positions i to i + 3 in one, position i in the low 16 bits;
  // i + 3 < size().
  uint64_t packed_four(std::size_t i) const {
    const std::size_t at = (head_ + i) & mask_;
    if (at + 4 <= slots_.size()) [[likely]]
      return load_four(slots_.data() + at);
    uint64_t words = 0;
    for (unsigned k = 0; k < 4; ++k) words |= uint64_t(slots_[(at + k) & mask_]) << (16 * k);
    return words;
  }
  // Whether every entry holds a 2-bit pixel and a palette 0-3, as the fetches make them (a
  // restored queue may hold anything until its entries have left).
  bool clean() const { return head_ >= dirty_until_; }

  void clear() { head_ = tail_ = dirty_until_ = 0; }
  void assign(std::size_t count, BgPixel value) {
    clear();
    for (std::size_t i = 0; i < count; ++i) push_back(value);
  }
  void push_back(BgPixel value) {
    if (size() == slots_.size()) [[unlikely]]
      grow();
    slots_[tail_++ & mask_] = pack(value);
    if ((value.first | value.second) > 3) dirty_until_ = tail_;
  }
  // Appends the 8 pixels of a tile from its two pattern planes, leftmost first, all with one
  // palette: pixel = (bit of plane1) * 2 + (bit of plane0).
  void push_back_tile(uint8_t plane0, uint8_t plane1, uint8_t palette) {
    if (size() + 8 > slots_.size()) [[unlikely]]
      grow();
    const std::array<uint16_t, 8> tile = tile_words(plane0, plane1, palette);
    const std::size_t at = tail_ & mask_;
    tail_ += 8;
    if (palette > 3) [[unlikely]]
      dirty_until_ = tail_;
    if (at + 8 <= slots_.size()) [[likely]] {
      std::memcpy(slots_.data() + at, tile.data(), sizeof tile);
    } else {
      for (unsigned i = 0; i < 8; ++i) slots_[(at + i) & mask_] = tile[i];
    }
  }
  // Replaces the contents with nine entries of 2-bit pixels and palettes 0-3, as the queue
  // stands after the tiles of a fetch window: the last pixel of one tile and the whole next one,
  // whose eight words come four to a word as from packed_four. The storage always holds more
  // than nine.
  void assign_nine(uint16_t older, uint64_t first_four, uint64_t last_four) {
    slots_[0] = older;
    store_four(slots_.data() + 1, first_four);
    store_four(slots_.data() + 5, last_four);
    head_ = 0;
    tail_ = 9;
    dirty_until_ = 0;
  }
  // The same from the planes and palette (0-3) of the newer tile.
  void assign_nine(uint16_t older, uint8_t plane0, uint8_t plane1, uint8_t palette) {
    const std::array<uint16_t, 8> tile = tile_words(plane0, plane1, palette);
    assign_nine(older, load_four(tile.data()), load_four(tile.data() + 4));
  }
  // Removes the oldest entry; an empty queue stays empty.
  void drop_oldest() {
    if (tail_ != head_) ++head_;
  }

  friend bool operator==(const BgQueue& a, const BgQueue& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  static uint16_t pack(BgPixel p) { return uint16_t(p.first | (p.second << 8)); }

  // Four consecutive words as one, the first in the low 16 bits, and back: one load or store
  // where the machine is little-endian.
  static uint64_t load_four(const uint16_t* at) {
    uint64_t words = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&words, at, sizeof words);
    } else {
      for (unsigned k = 0; k < 4; ++k) words |= uint64_t(at[k]) << (16 * k);
    }
    return words;
  }
  static void store_four(uint16_t* at, uint64_t words) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &words, sizeof words);
    } else {
      for (unsigned k = 0; k < 4; ++k) at[k] = uint16_t(words >> (16 * k));
    }
  }

  // A tile's eight packed entries, leftmost first. Built in a local: written straight into the
  // storage, the compiler would have to check at run time that the storage does not overlap the
  // table.
  static std::array<uint16_t, 8> tile_words(uint8_t plane0, uint8_t plane1, uint8_t palette) {
    const auto& low = bg_queue_detail::kPlanePixels[plane0];
    const auto& high = bg_queue_detail::kPlanePixels[plane1];
    const uint16_t pal = uint16_t(palette << 8);
    std::array<uint16_t, 8> tile;
    for (unsigned i = 0; i < 8; ++i) tile[i] = uint16_t(low[i] | (high[i] << 1) | pal);
    return tile;
  }

  // Doubles the storage and lays the entries out from slot 0 again. Out of line and cold: only a
  // restored queue longer than the fetch schedule makes gets here, and inlined it would cost the
  // pushes saved registers.
  [[gnu::noinline, gnu::cold]] void grow() {
    std::vector<uint16_t> bigger(slots_.empty() ? kInitialCapacity : 2 * slots_.size());
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) bigger[i] = slots_[(head_ + i) & mask_];
    slots_ = std::move(bigger);
    mask_ = slots_.size() - 1;
    dirty_until_ = dirty_until_ > head_ ? dirty_until_ - head_ : 0;
    head_ = 0;
    tail_ = n;
  }

  std::vector<uint16_t> slots_;  // size is a power of two
  std::size_t mask_ = 0;         // slots_.size() - 1
  // Running indices; tail_ - head_ is the length, and both are cut by the mask on access.
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  // The running index just past the last entry pushed with an out-of-range pixel or palette.
  std::size_t dirty_until_ = 0;
};
