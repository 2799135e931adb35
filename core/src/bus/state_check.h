#pragma once
#include <string>

class Cpu;

// Checks a console decoded from a save state before it replaces the running one: every value
// the running code uses as an index or bound must lie where that code expects it. Returns the
// problem naming the field, or "" when the console can run.
std::string check_loaded_console(const Cpu& cpu);
