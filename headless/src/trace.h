#pragma once
#include <string>

#include "bus/console.h"

// One trace line for the instruction about to run: "C000 A:00 X:00 Y:00 P:24 SP:FD CYC:7".
std::string format_trace_line(const Cpu& cpu);
