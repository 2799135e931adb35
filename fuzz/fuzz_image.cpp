// An image's bytes, as a front end hands them over: create the console, hold some buttons, run
// two frames, read the battery RAM and write it back (and a slice of the input as a battery
// file of any length), reset, run one more frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "bus/console.h"
#include "quiet_stdout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  auto created = Cpu::create(bytes);
  if (!created) return 0;
  Cpu& cpu = created.value();
  // The byte before the last holds player 1's buttons, so games leave their title screens.
  if (size >= 2) cpu.set_buttons(ControllerPort::One, data[size - 2]);
  bool jammed = cpu.run_until_frame() || cpu.run_until_frame();
  cpu.take_samples();
  if (auto ram = cpu.battery_ram()) cpu.set_battery_ram(*ram);
  // The image's last bytes as a battery file: short, long or empty.
  const size_t battery = size == 0 ? 0 : data[size - 1] * size_t{64};
  cpu.set_battery_ram(bytes.last(std::min(battery, size)));
  cpu.reset();
  if (!jammed) cpu.run_until_frame();
  cpu.take_samples();
  return 0;
}
