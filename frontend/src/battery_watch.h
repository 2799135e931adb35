#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "clock.h"
#include "emulator.h"

// Decides when the battery RAM goes to its file between the two fixed moments (a new game and
// quitting): it looks every few seconds and asks for a write only when the RAM differs from
// what the file last received, so a crash or a kill loses at most that much play while a game
// that never touches its RAM never causes a write.
class BatteryWatch {
 public:
  static constexpr std::chrono::seconds kInterval{5};

  // Starts over with a newly installed game whose battery RAM matches its file.
  void start(const Emulator& console, TimePoint now);
  // True when a look is due and the RAM differs from what the file last received; the caller
  // writes it, and calls written() once the write succeeded. A failed write is due again at
  // the next look.
  bool write_due(const Emulator& console, TimePoint now);
  void written(const Emulator& console);

 private:
  std::optional<std::vector<std::uint8_t>> written_;
  TimePoint next_look_{};
};
