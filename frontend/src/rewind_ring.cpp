#include "rewind_ring.h"

RewindRing::RewindRing(std::size_t slots, std::size_t byte_budget)
    : slots_(slots == 0 ? 1 : slots), byte_budget_(byte_budget) {}

void RewindRing::record(Emulator& console) {
  std::vector<std::uint8_t>& slot = slots_[next_];
  if (console.snapshot(slot)) {
    slot.clear();
    return;
  }
  next_ = (next_ + 1) % slots_.size();
  if (count_ < slots_.size()) ++count_;
  // The newest snapshot always stays, even alone over the budget: rewinding a little beats
  // not at all.
  while (count_ > 1 && bytes_held() > byte_budget_) drop_oldest();
}

bool RewindRing::step_back(Emulator& console) {
  if (count_ == 0) return false;
  next_ = index_of(0);
  --count_;
  return !console.restore(slots_[next_]);
}

void RewindRing::clear() {
  count_ = 0;
  next_ = 0;
}

std::size_t RewindRing::bytes_held() const {
  std::size_t total = 0;
  for (const auto& slot : slots_) total += slot.capacity();
  return total;
}

// Slot of the snapshot `age` steps back from the newest (0 is the newest).
std::size_t RewindRing::index_of(std::size_t age) const {
  return (next_ + slots_.size() - 1 - age) % slots_.size();
}

void RewindRing::drop_oldest() {
  std::vector<std::uint8_t>& oldest = slots_[index_of(count_ - 1)];
  std::vector<std::uint8_t>().swap(oldest);
  --count_;
}
