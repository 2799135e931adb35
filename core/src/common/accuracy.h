#pragma once
// How closely the console follows the hardware where the two ways differ. The default rules
// (named "spec" in settings and on the command line) are the simpler ones the emulator is built
// on: no open bus, registers that read 0, the NMI
// through a two-stage latch polled at the start of each step, no dummy reads on internal cycles.
// "hardware" takes the console's own behaviour for those. The choice is a setting of the player,
// not part of the machine: a save state loads in either.
#include <cstdint>
#include <optional>
#include <string_view>

enum class Accuracy : uint8_t { Default, Hardware };

constexpr std::string_view accuracy_name(Accuracy a) {
  return a == Accuracy::Hardware ? "hardware" : "spec";
}

constexpr std::optional<Accuracy> accuracy_from_name(std::string_view name) {
  if (name == "spec") return Accuracy::Default;
  if (name == "hardware") return Accuracy::Hardware;
  return std::nullopt;
}
