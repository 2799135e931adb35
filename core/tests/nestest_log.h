#pragma once
// The reference trace of the nestest program (other/nestest.log): registers and cycle count
// before every instruction, and how our cycle count relates to it.
//
// Our LAX and the combined read-modify-write unofficials (SLO, RLA, SRE, RRA, DCP, ISC) read
// their operand a second time, one cycle more than the chip the trace was taken from; a
// comparison allows exactly that one cycle per such instruction executed, and nothing else.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/decode.h"

namespace nestest {

struct TraceLine {
  uint16_t pc;
  uint8_t a, x, y, p, sp;
  uint64_t cycles;
};

inline unsigned hex_after(const std::string& line, const char* key, int base = 16) {
  auto at = line.find(key);
  if (at == std::string::npos) return ~0u;
  return static_cast<unsigned>(
      std::stoul(line.substr(at + std::string(key).size()), nullptr, base));
}

inline TraceLine parse_line(const std::string& line) {
  return {static_cast<uint16_t>(std::stoul(line.substr(0, 4), nullptr, 16)),
          static_cast<uint8_t>(hex_after(line, " A:")),
          static_cast<uint8_t>(hex_after(line, " X:")),
          static_cast<uint8_t>(hex_after(line, " Y:")),
          static_cast<uint8_t>(hex_after(line, " P:")),
          static_cast<uint8_t>(hex_after(line, " SP:")),
          hex_after(line, " CYC:", 10)};
}

inline std::vector<TraceLine> read_trace(const std::filesystem::path& path) {
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() >= 4) lines.push_back(parse_line(line));
  }
  return lines;
}

inline bool rereads_operand(uint8_t opcode) {
  switch (decode::kOperations[opcode]) {
    case Operation::LAX:
    case Operation::SLO:
    case Operation::RLA:
    case Operation::SRE:
    case Operation::RRA:
    case Operation::DCP:
    case Operation::ISC: return true;
    default: return false;
  }
}

inline std::string describe(const TraceLine& t) {
  std::ostringstream out;
  out << std::hex << std::uppercase << "PC:" << t.pc << " A:" << +t.a << " X:" << +t.x
      << " Y:" << +t.y << " P:" << +t.p << " SP:" << +t.sp << std::dec << " CYC:" << t.cycles;
  return out.str();
}

}  // namespace nestest
