/*
 * Compares the battery RAM with a kept copy at spaced looks; only start() and written() replace
 * that copy, so a difference stays due.
 */
#include "battery_watch.h"

void BatteryWatch::start(const Emulator& console, TimePoint now) {
  written_ = console.battery_ram();
  next_look_ = now + kInterval;
}

bool BatteryWatch::write_due(const Emulator& console, TimePoint now) {
  if (now < next_look_) return false;
  next_look_ = now + kInterval;
  std::optional<std::vector<std::uint8_t>> ram = console.battery_ram();
  return ram && ram != written_;
}

void BatteryWatch::written(const Emulator& console) {
  written_ = console.battery_ram();
}
