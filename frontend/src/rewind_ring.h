#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator.h"

// The last stretch of play as a fixed ring of machine snapshots, newest last. Each slot keeps
// its buffer from one snapshot to the next, so recording allocates nothing once the ring has
// gone round; and the buffers together never hold more than the byte budget: a game whose
// state is large keeps fewer, older snapshots giving way first.
class RewindRing {
 public:
  RewindRing(std::size_t slots, std::size_t byte_budget);

  // Snapshots the console as the newest entry, over the oldest one when the ring is full.
  void record(Emulator& console);
  // Makes the console the newest snapshot's machine and forgets that snapshot; false when
  // there is none left (or it could not be restored, which forgets it all the same).
  bool step_back(Emulator& console);
  void clear();

  std::size_t size() const { return count_; }
  // Memory the buffers hold, the figure the budget bounds.
  std::size_t bytes_held() const;

 private:
  std::size_t index_of(std::size_t age) const;
  void drop_oldest();

  std::vector<std::vector<std::uint8_t>> slots_;
  std::size_t byte_budget_;
  std::size_t next_ = 0;   // the slot the next snapshot goes into
  std::size_t count_ = 0;  // snapshots held, ending just before next_
};
