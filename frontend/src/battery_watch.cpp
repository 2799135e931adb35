/*
 * Keeps a copy of the RAM last reported as changed and compares the console's with it once per
 * interval; start must come before write_due.
 */
#include "battery_watch.h"

#include <utility>

void BatteryWatch::start(const Emulator& console, TimePoint now) {
  written_ = console.battery_ram();
  next_look_ = now + kInterval;
}

bool BatteryWatch::write_due(const Emulator& console, TimePoint now) {
  if (now < next_look_) return false;
  next_look_ = now + kInterval;
  std::optional<std::vector<std::uint8_t>> ram = console.battery_ram();
  if (!ram || ram == written_) return false;
  written_ = std::move(ram);
  return true;
}
