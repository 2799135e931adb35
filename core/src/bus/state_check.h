#pragma once
#include <string>

class Cpu;

// Checks a console decoded from a save state before it replaces the running one: every value
// the running code uses as an index or bound must lie where that code expects it. Returns the
// problem naming the field, or "" when the console can run.
std::string check_loaded_console(const Cpu& cpu);

// Checks that a console decoded from a save state was saved from the cartridge that is running:
// the state holds neither PRG-ROM nor CHR-ROM, so adopting another game's state would run its
// board and registers over this game's ROM. Returns what differs, or "" when the board, the
// ROM sizes, the CHR-RAM size and the ROM checksum (when the state carries one) match.
std::string check_same_cartridge(const Cpu& running, const Cpu& loaded);
