#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A background queue entry: (2-bit pixel, palette 0-3).
using BgPixel = std::pair<uint8_t, uint8_t>;

// The background pixel queue, oldest entry first. One entry leaves on nearly every dot, so it is
// a ring over power-of-two storage: a pop moves an index instead of the entries. The storage only
// grows when a restored queue is longer than anything the fetch schedule produces (it holds 8 to
// 17 entries while the fetches stay aligned).
class BgQueue {
 public:
  using value_type = BgPixel;
  static constexpr std::size_t kInitialCapacity = 64;

  BgQueue() : slots_(kInitialCapacity) {}
  // A moved-from queue would be left without storage; copying 128 bytes costs nothing.
  BgQueue(const BgQueue&) = default;
  BgQueue& operator=(const BgQueue&) = default;

  std::size_t size() const { return tail_ - head_; }
  bool empty() const { return tail_ == head_; }
  // Position i counted from the oldest entry; i < size().
  const BgPixel& operator[](std::size_t i) const { return slots_[(head_ + i) & mask()]; }
  // The entry at i, or a transparent (0, 0) when the queue is not that long.
  BgPixel at_or_transparent(std::size_t i) const { return i < size() ? (*this)[i] : BgPixel{0, 0}; }

  void clear() { head_ = tail_ = 0; }
  void assign(std::size_t count, BgPixel value) {
    clear();
    for (std::size_t i = 0; i < count; ++i) push_back(value);
  }
  void push_back(BgPixel value) {
    if (size() == slots_.size()) [[unlikely]]
      grow();
    slots_[tail_++ & mask()] = value;
  }
  void push_back_tile(const std::array<BgPixel, 8>& tile) {
    if (size() + tile.size() > slots_.size()) [[unlikely]]
      grow();
    for (const BgPixel& p : tile) slots_[tail_++ & mask()] = p;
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
  std::size_t mask() const { return slots_.size() - 1; }
  // Doubles the storage and lays the entries out from slot 0 again.
  void grow() {
    std::vector<BgPixel> bigger(slots_.empty() ? kInitialCapacity : 2 * slots_.size());
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) bigger[i] = (*this)[i];
    slots_ = std::move(bigger);
    head_ = 0;
    tail_ = n;
  }

  std::vector<BgPixel> slots_;  // size is a power of two
  // Running indices; tail_ - head_ is the length, and both are cut by the mask on access.
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};
