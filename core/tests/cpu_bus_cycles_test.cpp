// The bus accesses each addressing mode and instruction kind makes, in order, dummy reads
// included, and the cycles they cost.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cpu_test_bus.h"

namespace {

using Access = std::pair<char, uint16_t>;  // 'R' or 'W', address

// Reduces the bus log to kind and address, keeping its order. Values and tick numbers are dropped,
// so the tables below need not state them; the tests that care about those compare the raw log.
std::vector<Access> accesses(const std::vector<BusAccess>& log) {
  std::vector<Access> out;
  for (const BusAccess& b : log) {
    out.emplace_back(b.kind == BusAccess::Kind::Read ? 'R' : 'W', b.addr);
  }
  return out;
}

// One instruction with its starting registers and the accesses it must make. Rows are filled by
// position, so the field order matters: the three numbers after the code are a, x and y. The stack
// pointer is not part of a row; the expected pushes start at $01FD, which is where the fresh CPU
// leaves it.
struct SequenceCase {
  std::string name;
  std::vector<uint8_t> code;  // at $0200
  uint8_t a, x, y;
  std::vector<Access> expected;
  uint64_t cycles;
};

// Zero-page pointers: $40 -> $1230 for (zp),Y; $10 -> $1230 for ($F0,X) with X = $20.
std::unique_ptr<TestCpu> cpu_for(const SequenceCase& c) {
  // Starts from an empty program and puts the row's bytes straight into memory. Writing to mem
  // bypasses the bus, so none of this setup appears in the log.
  auto cpu = cpu_with_program(0x0200, {});
  std::copy(c.code.begin(), c.code.end(), cpu->bus.mem.begin() + 0x0200);
  // Pointers are stored low byte first. With Y = $05 the target is $1235, on the same page; with Y
  // = $E0 the low byte becomes $30 + $E0 = $110, so the target is $1310 and the address before the
  // carry is $1210.
  cpu->bus.mem[0x40] = 0x30;
  cpu->bus.mem[0x41] = 0x12;
  // $F0 + $20 = $110 wraps to $10 within page zero, which is why the pointer sits here.
  cpu->bus.mem[0x10] = 0x30;
  cpu->bus.mem[0x11] = 0x12;
  cpu->a = c.a;
  cpu->x = c.x;
  cpu->y = c.y;
  return cpu;
}

TEST(CpuBusCycles, each_instruction_makes_its_accesses_in_order) {
  // These rows follow the rules the test bus starts with. The uncorrected address is the sum
  // without its carry: $12F0 + $20 reads $1210 before $1310. Loads make that read only when
  // crossing; STA and INC make it regardless. The SHA, SHY and TAS rows store a register value
  // ANDed with the base high byte plus one and use the result as the address's high byte: $FF AND
  // $13 gives $1335 for SHA, while Y = 0 gives $00F0 for SHY.
  const std::vector<SequenceCase> cases = {
      {"LDA abs,X without crossing reads no dummy",
       {0xBD, 0xF0, 0x12},
       0,
       0x0F,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x12FF}},
       4},
      {"LDA abs,X crossing reads the uncorrected address first",
       {0xBD, 0xF0, 0x12},
       0,
       0x20,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x1210}, {'R', 0x1310}},
       5},
      {"LDA (zp),Y without crossing",
       {0xB1, 0x40},
       0,
       0,
       0x05,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x41}, {'R', 0x1235}},
       5},
      {"LDA (zp),Y crossing",
       {0xB1, 0x40},
       0,
       0,
       0xE0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x41}, {'R', 0x1210}, {'R', 0x1310}},
       6},
      {"LDA zp,X reads the base, then wraps in page zero",
       {0xB5, 0xF0},
       0,
       0x20,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0xF0}, {'R', 0x10}},
       4},
      {"LDA (zp,X) reads the base, then the wrapped pointer",
       {0xA1, 0xF0},
       0,
       0x20,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0xF0}, {'R', 0x10}, {'R', 0x11}, {'R', 0x1230}},
       6},
      {"STA abs,X always reads the uncorrected address",
       {0x9D, 0xF0, 0x12},
       0,
       0x0F,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x12FF}, {'W', 0x12FF}},
       5},
      {"STA abs,X crossing: one dummy read only",
       {0x9D, 0xF0, 0x12},
       0,
       0x20,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x1210}, {'W', 0x1310}},
       5},
      {"STA abs,Y always reads the uncorrected address",
       {0x99, 0xF0, 0x12},
       0,
       0,
       0x0F,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x12FF}, {'W', 0x12FF}},
       5},
      {"STA (zp),Y without crossing still reads the address first",
       {0x91, 0x40},
       0,
       0,
       0x05,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x41}, {'R', 0x1235}, {'W', 0x1235}},
       6},
      {"STA (zp),Y crossing: one dummy read only",
       {0x91, 0x40},
       0,
       0,
       0xE0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x41}, {'R', 0x1210}, {'W', 0x1310}},
       6},
      {"INC abs,X: forced dummy read, read, two writes",
       {0xFE, 0x02, 0x20},
       0,
       0,
       0,
       {{'R', 0x200},
        {'R', 0x201},
        {'R', 0x202},
        {'R', 0x2002},
        {'R', 0x2002},
        {'W', 0x2002},
        {'W', 0x2002}},
       7},
      {"ASL A reads the next byte and touches no memory",
       {0x0A},
       0x81,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}},
       2},
      {"SLO zp re-reads the operand after its two writes",
       {0x07, 0x40},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'W', 0x40}, {'W', 0x40}, {'R', 0x40}},
       6},
      {"DCP (zp),Y without crossing has no dummy read",
       {0xD3, 0x40},
       0,
       0,
       0x05,
       {{'R', 0x200},
        {'R', 0x201},
        {'R', 0x40},
        {'R', 0x41},
        {'R', 0x1235},
        {'W', 0x1235},
        {'W', 0x1235},
        {'R', 0x1235}},
       8},
      {"LAX zp reads its operand twice",
       {0xA7, 0x40},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x40}},
       4},
      {"SAX zp writes without reading",
       {0x87, 0x40},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'W', 0x40}},
       3},
      {"NOP abs,X crossing reads like a load",
       {0x1C, 0xF0, 0x12},
       0,
       0x20,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x1210}, {'R', 0x1310}},
       5},
      {"SHA (zp),Y: no forced dummy read; high byte replaced by the value",
       {0x93, 0x40},
       0xFF,
       0xFF,
       0x05,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x41}, {'W', 0x1335}},
       5},
      {"SHY abs,X: forced dummy read",
       {0x9C, 0xF0, 0x12},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x12F0}, {'W', 0x00F0}},
       5},
      {"TAS abs,Y: no forced dummy read",
       {0x9B, 0xF0, 0x12},
       0xFF,
       0xFF,
       0x0F,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'W', 0x13FF}},
       4},
      {"JMP (ind) takes the high byte from the same page",
       {0x6C, 0xFF, 0x10},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x10FF}, {'R', 0x1000}},
       5},
      {"PHA: dummy read, push", {0x48}, 0x77, 0, 0, {{'R', 0x200}, {'R', 0x201}, {'W', 0x1FD}}, 3},
      {"PLA: dummy read, internal cycle, pull",
       {0x68},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x1FE}},
       4},
      {"JSR: pushes the address of its last byte",
       {0x20, 0x00, 0x30},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'W', 0x1FD}, {'W', 0x1FC}},
       6},
      {"BRK: three pushes and the IRQ vector",
       {0x00},
       0,
       0,
       0,
       {{'R', 0x200},
        {'R', 0x201},
        {'W', 0x1FD},
        {'W', 0x1FC},
        {'W', 0x1FB},
        {'R', 0xFFFE},
        {'R', 0xFFFF}},
       7},
  };
  // Each row gets a fresh CPU, so neither the log nor memory changes carry over, and the trace
  // names the row in any failure.
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_for(c);
    EXPECT_EQ(cpu->step(), StepResult::Ok);
    EXPECT_EQ(accesses(cpu->bus.log), c.expected);
    // The count is checked apart from the log because here a cycle need not be an access: PLA
    // takes 4 cycles with three accesses, and JSR 6 with five.
    EXPECT_EQ(cpu->cycles, c.cycles);
    EXPECT_EQ(cpu->bus.ticks, c.cycles) << "one tick per cycle";
  }
}

// Under the hardware rules every cycle is a bus access, JSR pushes between its operand reads,
// the combined unofficials work on the value they wrote, and the fix-up read is the chip's.
TEST(CpuBusCycles, hardware_rules_make_the_chips_accesses) {
  // Several rows repeat an instruction from the table above, so the two rule sets can be compared:
  // SLO zp drops from 6 cycles to 5, TAS abs,Y rises from 4 to 5, and DCP (zp),Y stays at 8 but
  // trades its last read for a fix-up read. For the far branch, $0202 - $80 = $0182, so the read
  // before the page is corrected is at $0282. In the crossing SHX row, X AND $13 = $13 makes the
  // address $1310; without a crossing the high byte stays $12.
  const std::vector<SequenceCase> cases = {
      {"branch taken, same page: reads the next opcode",
       {0xD0, 0x10},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}},
       3},
      {"branch taken to another page: then the target's low byte in the old page",
       {0xD0, 0x80},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x282}},
       4},
      {"PLA reads the stack before pulling",
       {0x68},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x1FD}, {'R', 0x1FE}},
       4},
      {"PLP likewise",
       {0x28},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x1FD}, {'R', 0x1FE}},
       4},
      {"JSR: low byte, stack, pushes, high byte",
       {0x20, 0x00, 0x30},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x1FD}, {'W', 0x1FD}, {'W', 0x1FC}, {'R', 0x202}},
       6},
      {"SLO zp works on the value written: no second read",
       {0x07, 0x40},
       0,
       0,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'W', 0x40}, {'W', 0x40}},
       5},
      {"DCP (zp),Y without crossing takes the fix-up read",
       {0xD3, 0x40},
       0,
       0,
       0x05,
       {{'R', 0x200},
        {'R', 0x201},
        {'R', 0x40},
        {'R', 0x41},
        {'R', 0x1235},
        {'R', 0x1235},
        {'W', 0x1235},
        {'W', 0x1235}},
       8},
      {"LAX zp reads once", {0xA7, 0x40}, 0, 0, 0, {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}}, 3},
      {"SHA (zp),Y without crossing: fix-up read, address unchanged",
       {0x93, 0x40},
       0xFF,
       0xFF,
       0x05,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x40}, {'R', 0x41}, {'R', 0x1235}, {'W', 0x1235}},
       6},
      {"SHX abs,Y crossing: X AND (base high + 1) lands on its own page",
       {0x9E, 0xF0, 0x12},
       0,
       0xFF,
       0x20,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x1210}, {'W', 0x1310}},
       5},
      {"SHX abs,Y without crossing keeps the address",
       {0x9E, 0xF0, 0x12},
       0,
       0xFF,
       0,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x12F0}, {'W', 0x12F0}},
       5},
      {"TAS abs,Y: the fix-up read without crossing",
       {0x9B, 0xF0, 0x12},
       0xFF,
       0xFF,
       0x0F,
       {{'R', 0x200}, {'R', 0x201}, {'R', 0x202}, {'R', 0x12FF}, {'W', 0x12FF}},
       5},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_for(c);
    // The mode has to be set before the step, since cpu_for returns a CPU under the default rules.
    cpu->bus.mode = Accuracy::Hardware;
    EXPECT_EQ(cpu->step(), StepResult::Ok);
    EXPECT_EQ(accesses(cpu->bus.log), c.expected);
    // In each of these rows the count equals the number of expected accesses.
    EXPECT_EQ(cpu->cycles, c.cycles);
  }
}

TEST(CpuBusCycles, hardware_rules_rts_and_rti_read_what_the_default_rules_skip) {
  // RTS to $3000 (pushed $2FFF), RTI to $3000 with p = $20.
  for (const bool rti : {false, true}) {
    SCOPED_TRACE(rti ? "RTI" : "RTS");
    auto cpu = cpu_with_program(0x0200, {uint8_t(rti ? 0x40 : 0x60)});
    cpu->bus.mode = Accuracy::Hardware;
    // Pulling increments the pointer first, so with $FA the first byte pulled is at $01FB, after a
    // read of $01FA that is thrown away.
    cpu->sp = 0xFA;
    auto& mem = cpu->bus.mem;
    // RTS pulls $FF and $2F, low byte first, for $2FFF. RTI pulls the status byte first and then
    // $00 and $30, so its address sits one byte higher on the stack.
    mem[0x1FB] = rti ? 0x20 : 0xFF;
    mem[0x1FC] = rti ? 0x00 : 0x2F;
    mem[0x1FD] = rti ? 0x30 : 0x00;
    cpu->step();
    // The sixth access differs: RTS reads the pulled address $2FFF while stepping past it, whereas
    // RTI uses its sixth cycle to pull the high byte.
    const std::vector<Access> rts = {{'R', 0x200}, {'R', 0x201}, {'R', 0x1FA},
                                     {'R', 0x1FB}, {'R', 0x1FC}, {'R', 0x2FFF}};
    const std::vector<Access> rti_seq = {{'R', 0x200}, {'R', 0x201}, {'R', 0x1FA},
                                         {'R', 0x1FB}, {'R', 0x1FC}, {'R', 0x1FD}};
    EXPECT_EQ(accesses(cpu->bus.log), rti ? rti_seq : rts);
    // Both arrive at $3000, RTS by adding one to the pulled address and RTI by taking it as it is.
    EXPECT_EQ(cpu->pc, 0x3000);
    EXPECT_EQ(cpu->cycles, 6u);
  }
}

TEST(CpuBusCycles, every_access_is_followed_by_its_own_tick) {
  // PLA: the internal cycle between the dummy read and the pull shows as a skipped tick.
  auto cpu = cpu_with_program(0x0200, {0x68});
  cpu->step();
  // The last number of each entry is the tick at which the access happened. Going from 1 to 3
  // shows that tick 2 passed without one; the plain address list could not reveal where the idle
  // cycle falls.
  EXPECT_EQ(cpu->bus.log,
            (std::vector<BusAccess>{rd(0x200, 0x68, 0), rd(0x201, 0, 1), rd(0x1FE, 0, 3)}));
}

TEST(CpuBusCycles, read_modify_write_writes_old_value_then_new) {
  auto cpu = cpu_with_program(0x0200, {0xFE, 0x02, 0x20});  // INC $2002,X with X = 0
  // A known starting value lets the log tell the two writes apart: $41 goes back unchanged, then
  // $42.
  cpu->bus.mem[0x2002] = 0x41;
  cpu->step();
  // With X = 0 the uncorrected address is already the final one, so the forced dummy read at tick
  // 3 and the real read at tick 4 both hit $2002. On a register with read side effects each would
  // count.
  EXPECT_EQ(cpu->bus.log,
            (std::vector<BusAccess>{rd(0x200, 0xFE, 0), rd(0x201, 0x02, 1), rd(0x202, 0x20, 2),
                                    rd(0x2002, 0x41, 3), rd(0x2002, 0x41, 4), wr(0x2002, 0x41, 5),
                                    wr(0x2002, 0x42, 6)}));
}

// Describes one step by its cost and by where it leaves the program counter. The branch test loads
// p from the row; the test of unofficial instructions leaves that field unused.
struct TimingCase {
  std::string name;
  std::vector<uint8_t> code;
  uint16_t origin;
  uint8_t p;
  uint64_t cycles;
  uint16_t pc_after;
};

TEST(CpuBusCycles, branch_costs_depend_on_taken_and_page) {
  // BNE at $10FC: the next instruction is at $10FE.
  const std::vector<TimingCase> cases = {
      {"not taken", {0xD0, 0x05}, 0x10FC, flag::kZero, 2, 0x10FE},
      {"taken, same page", {0xD0, 0x00}, 0x10FC, 0, 3, 0x10FE},
      {"taken, next page", {0xD0, 0x05}, 0x10FC, 0, 4, 0x1103},
      {"taken backwards across a page", {0xD0, 0xFC}, 0x1100, 0, 4, 0x10FE},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_with_program(c.origin, {});
    std::copy(c.code.begin(), c.code.end(), cpu->bus.mem.begin() + c.origin);
    // BNE branches when the zero flag is clear, so p alone decides whether the row's branch is
    // taken.
    cpu->p = c.p;
    // This call executes the instruction, so pc can be checked only after it.
    EXPECT_EQ(cycles_of_step(*cpu), c.cycles);
    EXPECT_EQ(cpu->pc, c.pc_after);
  }
}

TEST(CpuBusCycles, unofficial_instructions_take_their_cycle_counts) {
  // Origin $0200; X = $20 and Y = $20 make every indexed access here cross a page when the low
  // byte is $F0, and stay on it when it is $00.
  const std::vector<TimingCase> cases = {
      {"NOP imp", {0x1A}, 0x200, 0, 2, 0x201},
      {"NOP imm", {0x80, 0x00}, 0x200, 0, 2, 0x202},
      {"NOP zp", {0x04, 0x00}, 0x200, 0, 3, 0x202},
      {"NOP zp,X", {0x14, 0x00}, 0x200, 0, 4, 0x202},
      {"NOP abs", {0x0C, 0x00, 0x30}, 0x200, 0, 4, 0x203},
      {"NOP abs,X", {0x1C, 0x00, 0x30}, 0x200, 0, 4, 0x203},
      {"ISC zp", {0xE7, 0x00}, 0x200, 0, 6, 0x202},
      {"ISC zp,X", {0xF7, 0x00}, 0x200, 0, 7, 0x202},
      {"ISC abs", {0xEF, 0x00, 0x30}, 0x200, 0, 7, 0x203},
      {"ISC abs,X", {0xFF, 0x00, 0x30}, 0x200, 0, 8, 0x203},
      {"ISC abs,Y crossing", {0xFB, 0xF0, 0x30}, 0x200, 0, 8, 0x203},
      {"ISC (zp,X)", {0xE3, 0x00}, 0x200, 0, 9, 0x202},
      {"ISC (zp),Y", {0xF3, 0x00}, 0x200, 0, 8, 0x202},
      {"ISC (zp),Y crossing", {0xF3, 0x02}, 0x200, 0, 9, 0x202},
      {"LAX zp,Y", {0xB7, 0x00}, 0x200, 0, 5, 0x202},
      {"LAX abs", {0xAF, 0x00, 0x30}, 0x200, 0, 5, 0x203},
      {"LAX abs,Y", {0xBF, 0x00, 0x30}, 0x200, 0, 5, 0x203},
      {"LAX abs,Y crossing", {0xBF, 0xF0, 0x30}, 0x200, 0, 6, 0x203},
      {"LAX (zp,X)", {0xA3, 0x00}, 0x200, 0, 7, 0x202},
      {"LAX (zp),Y crossing", {0xB3, 0x02}, 0x200, 0, 7, 0x202},
      {"SAX zp,Y", {0x97, 0x00}, 0x200, 0, 4, 0x202},
      {"SAX (zp,X)", {0x83, 0x00}, 0x200, 0, 6, 0x202},
      {"LAS abs,Y crossing", {0xBB, 0xF0, 0x30}, 0x200, 0, 5, 0x203},
      {"SHA abs,Y", {0x9F, 0x00, 0x30}, 0x200, 0, 5, 0x203},
      {"SHA (zp),Y crossing", {0x93, 0x02}, 0x200, 0, 6, 0x202},
      {"SHX abs,Y crossing", {0x9E, 0xF0, 0x30}, 0x200, 0, 5, 0x203},
      {"TAS abs,Y crossing", {0x9B, 0xF0, 0x30}, 0x200, 0, 5, 0x203},
      {"ARR imm", {0x6B, 0x00}, 0x200, 0, 2, 0x202},
      {"JAM", {0x02}, 0x200, 0, 2, 0x201},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_with_program(c.origin, {});
    std::copy(c.code.begin(), c.code.end(), cpu->bus.mem.begin() + c.origin);
    cpu->bus.mem[0x02] = 0xF0;  // ($02),Y -> $30F0, crossing with Y = $20
    cpu->bus.mem[0x03] = 0x30;
    // Giving both index registers the same value lets X and Y forms share one rule: $F0 + $20
    // crosses a page and $00 + $20 does not. For the (zp,X) rows it moves the pointer to $20.
    cpu->x = cpu->y = 0x20;
    EXPECT_EQ(cycles_of_step(*cpu), c.cycles);
    // Checking pc confirms the instruction's length, including two bytes for the immediate NOP and
    // one for JAM.
    EXPECT_EQ(cpu->pc, c.pc_after);
  }
}

}  // namespace
