/*
 * Renders the registers as zero-padded uppercase hex and the cycle counter in plain decimal.
 */
#include "trace.h"

#include <cinttypes>
#include <cstdio>

std::string format_trace_line(const Cpu& cpu) {
  char line[64];
  std::snprintf(line, sizeof line, "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%" PRIu64, cpu.pc,
                cpu.a, cpu.x, cpu.y, cpu.p, cpu.sp, uint64_t(cpu.cycles));
  return line;
}
