#include "memory_regions.h"

#include <algorithm>
#include <array>

MemoryRegion memory_region(Cpu& cpu, unsigned id) {
  Cart& cart = cpu.bus.checked_cart();
  switch (id) {
    case RETRO_MEMORY_SAVE_RAM:
      if (!cart.header.has_battery || cart.sram.empty()) return {};
      return {cart.sram.data(), cart.sram.size()};
    case RETRO_MEMORY_SYSTEM_RAM: return {cpu.bus.ram.data(), cpu.bus.ram.size()};
    default: return {};
  }
}

void declare_memory_map(const Host& host, Cpu& cpu) {
  std::array<retro_memory_descriptor, 2> descriptors{};
  unsigned count = 0;
  // $0000-$1FFF: address bits 13-15 clear select it; bits 11 and 12 are not wired to the chip.
  retro_memory_descriptor& work = descriptors[count++];
  work.flags = RETRO_MEMDESC_SYSTEM_RAM;
  work.ptr = cpu.bus.ram.data();
  work.start = 0x0000;
  work.select = 0xE000;
  work.disconnect = 0x1800;
  work.len = cpu.bus.ram.size();
  work.addrspace = "";

  std::vector<uint8_t>& sram = cpu.bus.checked_cart().sram;
  if (!sram.empty()) {
    // Boards with more than 8 KB bank it into the window; the first bank is what most games
    // keep there.
    retro_memory_descriptor& cart = descriptors[count++];
    cart.flags = cpu.bus.checked_cart().header.has_battery ? RETRO_MEMDESC_SAVE_RAM : 0;
    cart.ptr = sram.data();
    cart.start = 0x6000;
    cart.select = 0xE000;
    cart.len = std::min<std::size_t>(sram.size(), 0x2000);
    cart.addrspace = "";
  }
  retro_memory_map map{descriptors.data(), count};
  host.ask(RETRO_ENVIRONMENT_SET_MEMORY_MAPS, &map);
  // With the map given, achievement tools can read the game's memory.
  bool achievements = true;
  host.ask(RETRO_ENVIRONMENT_SET_SUPPORT_ACHIEVEMENTS, &achievements);
}
