#pragma once
#include <cstddef>

#include "bus/console.h"
#include "host.h"

// The console's memories as the front end sees them: the battery RAM it keeps in its save file,
// the 2 KB of work RAM, and where both sit in the CPU's address space (for cheat searches and
// achievement tools). The pointers stay valid while the game runs, state loads included.
struct MemoryRegion {
  void* data = nullptr;
  std::size_t size = 0;
};

// RETRO_MEMORY_SAVE_RAM: PRG-RAM when the cartridge keeps it on a battery, else none.
// RETRO_MEMORY_SYSTEM_RAM: work RAM. Any other id: none.
MemoryRegion memory_region(Cpu& cpu, unsigned id);
// Describes work RAM at $0000-$07FF (mirrored up to $1FFF) and the first 8 KB of PRG-RAM at
// $6000-$7FFF, when the cartridge has any, and tells the front end achievements can work.
void declare_memory_map(const Host& host, Cpu& cpu);
