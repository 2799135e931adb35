// The nestest program on the whole console (its automation mode, pc = $C000): every instruction's
// registers and cycle count, as varn-headless --trace prints them, against the reference log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "nestest_log.h"
#include "test_roms.h"
#include "trace.h"

namespace {

// Skips unless both the program and its log are there, then walks the log in lockstep with the
// console: format the state before an instruction, compare, step. The first mismatch ends the
// test, as every later line would differ too.
TEST(NestestConsole, trace_matches_reference_log) {
  const std::string dir = test_roms_dir();
  if (dir.empty()) GTEST_SKIP() << kNoTestRoms;
  std::filesystem::path rom_path = std::filesystem::path(dir) / "other/nestest.nes";
  std::filesystem::path log_path = std::filesystem::path(dir) / "other/nestest.log";
  if (!std::filesystem::exists(rom_path) || !std::filesystem::exists(log_path))
    GTEST_SKIP() << "nestest.nes or nestest.log not found under " << dir;
  std::ifstream rom_file(rom_path, std::ios::binary);
  std::vector<uint8_t> rom((std::istreambuf_iterator<char>(rom_file)), {});
  auto created = Cpu::create(rom);
  ASSERT_TRUE(created.ok()) << created.error();
  auto cpu = std::make_unique<Cpu>(std::move(created).value());
  cpu->pc = 0xC000;

  auto trace = nestest::read_trace(log_path);
  ASSERT_FALSE(trace.empty());
  const uint64_t start = cpu->cycles;
  uint64_t reread_cycles = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    while (cpu->dma_pending()) ASSERT_FALSE(cpu->step_checked());
    // Our own trace line, parsed the way the log is.
    auto got = nestest::parse_line(format_trace_line(*cpu));
    // Cycles are counted from the log's first entry, less the extra ones gathered so far. With
    // start 100, a log that begins at 7 and one reread, a count of 103 compares as 9.
    got.cycles = got.cycles - start - reread_cycles + trace[0].cycles;
    const auto& want = trace[i];
    // The mask 0xEF leaves bit 4 of the status register out of the comparison.
    bool same = got.pc == want.pc && got.a == want.a && got.x == want.x && got.y == want.y &&
                (got.p & 0xEF) == (want.p & 0xEF) && got.sp == want.sp && got.cycles == want.cycles;
    ASSERT_TRUE(same) << "log line " << i + 1 << "\n  want " << nestest::describe(want)
                      << "\n  got  " << nestest::describe(got);
    // Looked up before the step, while pc still points at the opcode about to run; its extra cycle
    // first shows in the next line's count.
    if (nestest::rereads_operand(cpu->peek(cpu->pc))) ++reread_cycles;
    ASSERT_FALSE(cpu->step_checked()) << "log line " << i + 1;
  }
  EXPECT_EQ(cpu->peek(0x02), 0) << "official-opcode error code";
  EXPECT_EQ(cpu->peek(0x03), 0) << "unofficial-opcode error code";
}

}  // namespace
