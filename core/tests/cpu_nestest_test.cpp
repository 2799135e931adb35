// Runs the nestest program in its automation mode (pc = $C000) on the flat bus and compares the
// registers and cycle count before every instruction with the reference trace. Under the default
// rules LAX and the combined read-modify-write unofficials take one cycle more than the
// reference chip (see nestest_log.h); under the hardware rules every cycle matches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cpu_test_bus.h"
#include "nestest_log.h"
#include "test_roms.h"

namespace {

using nestest::describe;
using nestest::read_trace;
using nestest::rereads_operand;
using nestest::TraceLine;

void run_against_the_log(Accuracy rules) {
  const bool hardware = rules == Accuracy::Hardware;
  const std::string dir = test_roms_dir();
  if (dir.empty()) GTEST_SKIP() << kNoTestRoms;
  std::filesystem::path rom_path = std::filesystem::path(dir) / "other/nestest.nes";
  std::filesystem::path log_path = std::filesystem::path(dir) / "other/nestest.log";
  if (!std::filesystem::exists(rom_path) || !std::filesystem::exists(log_path)) {
    GTEST_SKIP() << "nestest.nes or nestest.log not found under " << dir;
  }
  std::ifstream rom_file(rom_path, std::ios::binary);
  std::vector<uint8_t> rom((std::istreambuf_iterator<char>(rom_file)), {});
  constexpr size_t kHeader = 16, kBank = 0x4000;
  ASSERT_GE(rom.size(), kHeader + kBank);
  ASSERT_EQ(rom[4], 1) << "expected one 16 KB PRG bank";

  auto cpu = std::make_unique<TestCpu>();
  cpu->bus.logging = false;
  cpu->bus.mode = rules;
  std::copy_n(rom.begin() + kHeader, kBank, cpu->bus.mem.begin() + 0x8000);
  std::copy_n(rom.begin() + kHeader, kBank, cpu->bus.mem.begin() + 0xC000);
  cpu->power_up(true);
  cpu->pc = 0xC000;

  std::vector<TraceLine> trace = read_trace(log_path);
  ASSERT_FALSE(trace.empty());
  const uint64_t start = cpu->cycles;
  uint64_t reread_cycles = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const TraceLine& want = trace[i];
    // The log counts from 7; bit 4 exists only in pushed copies, so it is not compared.
    TraceLine got{cpu->pc,
                  cpu->a,
                  cpu->x,
                  cpu->y,
                  cpu->p,
                  cpu->sp,
                  cpu->cycles - start - reread_cycles + trace[0].cycles};
    bool same = got.pc == want.pc && got.a == want.a && got.x == want.x && got.y == want.y &&
                (got.p & 0xEF) == (want.p & 0xEF) && got.sp == want.sp && got.cycles == want.cycles;
    ASSERT_TRUE(same) << "log line " << i + 1 << "\n  want " << describe(want) << "\n  got  "
                      << describe(got);
    if (!hardware && rereads_operand(cpu->bus.mem[cpu->pc])) ++reread_cycles;
    ASSERT_EQ(cpu->step(), StepResult::Ok) << "log line " << i + 1;
  }
  EXPECT_EQ(cpu->bus.mem[0x02], 0) << "official-opcode error code";
  EXPECT_EQ(cpu->bus.mem[0x03], 0) << "unofficial-opcode error code";
}

TEST(CpuNestest, trace_matches_reference_log_and_reports_no_errors) {
  run_against_the_log(Accuracy::Default);
}

TEST(CpuNestestHardware, trace_matches_reference_log_cycle_for_cycle) {
  run_against_the_log(Accuracy::Hardware);
}

}  // namespace
