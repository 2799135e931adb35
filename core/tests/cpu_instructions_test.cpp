// Register, flag and memory results of the instructions whose definitions hold a surprise:
// binary-only arithmetic, the combined unofficials, and the unstable ones with fixed meanings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cpu_test_bus.h"

namespace {

// A default Regs is bit 5 alone in p and the stack pointer left by power-up, so a case names just
// what it changes. The defaulted equality compares all five registers, which means a case also
// fails when an instruction touches a register it should leave alone.
struct Regs {
  uint8_t a = 0, x = 0, y = 0, p = 0x20, sp = 0xFD;
  friend bool operator==(const Regs&, const Regs&) = default;
};

// GoogleTest prints both sides of a failed comparison through this operator. Unary plus promotes
// each uint8_t to int; without it the stream would write raw characters instead of hex numbers.
std::ostream& operator<<(std::ostream& out, const Regs& r) {
  return out << std::hex << "A:" << +r.a << " X:" << +r.x << " Y:" << +r.y << " P:" << +r.p
             << " SP:" << +r.sp;
}

using MemByte = std::pair<uint16_t, uint8_t>;

// An empty mem_in seeds nothing. An empty mem_out means that memory is not checked at all, not
// that it must be unchanged.
struct ResultCase {
  std::string name;
  std::vector<uint8_t> code;  // at $0200; memory operands at $40 or $3000
  Regs in;
  std::optional<MemByte> mem_in;
  Regs out;
  std::optional<MemByte> mem_out;
};

// U appears in each explicit p, input and expected, because the comparison is exact and bit 5
// stays set through these instructions.
constexpr uint8_t C = flag::kCarry, Z = flag::kZero, D = flag::kDecimal, V = flag::kOverflow,
                  N = flag::kNegative, U = flag::kUnused;

TEST(CpuInstructions, results_and_flags) {
  // Two chained cases traced. RRA: 03 rotated right with C clear gives 01 and carries out a 1, so
  // A becomes 10 + 01 + 1 = 12; using the carry from before the rotate would give 11. ISC: FF
  // increments to 00, and 05 - 00 with C set leaves 05 and no borrow, so C stays set. USBC starts
  // with C clear, which counts as a borrow: 00 - 01 - 1 = FE.
  const std::vector<ResultCase> cases = {
      {"ADC ignores D: 09 + 01 = 0A",
       {0x69, 0x01},
       {.a = 0x09, .p = U | D},
       {},
       {.a = 0x0A, .p = U | D},
       {}},
      {"ADC signed overflow", {0x69, 0x50}, {.a = 0x50}, {}, {.a = 0xA0, .p = U | N | V}, {}},
      {"ADC carry out and zero", {0x69, 0x01}, {.a = 0xFF}, {}, {.a = 0x00, .p = U | Z | C}, {}},
      {"SBC borrows through C", {0xE9, 0xF0}, {.a = 0x50, .p = U | C}, {}, {.a = 0x60, .p = U}, {}},
      {"USBC is SBC", {0xEB, 0x01}, {.a = 0x00, .p = U}, {}, {.a = 0xFE, .p = U | N}, {}},
      {"CMP below sets N, clears C",
       {0xC9, 0x20},
       {.a = 0x10, .p = U | C},
       {},
       {.a = 0x10, .p = U | N},
       {}},
      {"BIT copies bits 7 and 6",
       {0x24, 0x40},
       {.a = 0x00},
       MemByte{0x40, 0xC0},
       {.a = 0x00, .p = U | N | V | Z},
       {}},
      {"ROR A shifts C in and bit 0 out",
       {0x6A},
       {.a = 0x01, .p = U | C},
       {},
       {.a = 0x80, .p = U | N | C},
       {}},
      {"TXS sets no flags", {0x9A}, {.x = 0x00}, {}, {.x = 0x00, .sp = 0x00}, {}},
      {"SLO shifts memory and ORs it into A",
       {0x07, 0x40},
       {.a = 0x10},
       MemByte{0x40, 0x81},
       {.a = 0x12, .p = U | C},
       MemByte{0x40, 0x02}},
      {"RLA rotates C into memory, then ANDs",
       {0x27, 0x40},
       {.a = 0xFF, .p = U | C},
       MemByte{0x40, 0x40},
       {.a = 0x81, .p = U | N},
       MemByte{0x40, 0x81}},
      {"SRE shifts right, then EORs",
       {0x47, 0x40},
       {.a = 0xFF},
       MemByte{0x40, 0x03},
       {.a = 0xFE, .p = U | N | C},
       MemByte{0x40, 0x01}},
      {"RRA adds with the carry the ROR produced",
       {0x67, 0x40},
       {.a = 0x10},
       MemByte{0x40, 0x03},
       {.a = 0x12, .p = U},
       MemByte{0x40, 0x01}},
      {"DCP compares A with the decremented value",
       {0xC7, 0x40},
       {.a = 0x05},
       MemByte{0x40, 0x06},
       {.a = 0x05, .p = U | Z | C},
       MemByte{0x40, 0x05}},
      {"ISC subtracts the incremented value",
       {0xE7, 0x40},
       {.a = 0x05, .p = U | C},
       MemByte{0x40, 0xFF},
       {.a = 0x05, .p = U | C},
       MemByte{0x40, 0x00}},
      {"LAX loads A and X",
       {0xA7, 0x40},
       {},
       MemByte{0x40, 0x80},
       {.a = 0x80, .x = 0x80, .p = U | N},
       {}},
      {"SAX stores A AND X, no flags",
       {0x87, 0x40},
       {.a = 0xF0, .x = 0x3C},
       {},
       {.a = 0xF0, .x = 0x3C},
       MemByte{0x40, 0x30}},
      {"LXA without a constant",
       {0xAB, 0x5A},
       {.a = 0xFF, .x = 0x00},
       {},
       {.a = 0x5A, .x = 0x5A},
       {}},
      {"ANE is X AND value, old A ignored",
       {0x8B, 0xF0},
       {.a = 0xFF, .x = 0x3C},
       {},
       {.a = 0x30, .x = 0x3C},
       {}},
      {"ANC copies N into C", {0x0B, 0x80}, {.a = 0xFF}, {}, {.a = 0x80, .p = U | N | C}, {}},
      {"ALR ANDs, then shifts right", {0x4B, 0x03}, {.a = 0xFF}, {}, {.a = 0x01, .p = U | C}, {}},
      {"ARR: C from bit 6, V from bit 6 XOR bit 5",
       {0x6B, 0xFF},
       {.a = 0xC0, .p = U | C},
       {},
       {.a = 0xE0, .p = U | N | C},
       {}},
      {"ARR: V set when bits 6 and 5 differ",
       {0x6B, 0xFF},
       {.a = 0x80},
       {},
       {.a = 0x40, .p = U | V | C},
       {}},
      {"ARR is binary with D set",
       {0x6B, 0xFF},
       {.a = 0x0F, .p = U | D},
       {},
       {.a = 0x07, .p = U | D},
       {}},
      {"SBX: X = (A AND X) - value, flags as CMP",
       {0xCB, 0x02},
       {.a = 0x0F, .x = 0xF3},
       {},
       {.a = 0x0F, .x = 0x01, .p = U | C},
       {}},
      {"LAS ANDs memory with SP into A, X, SP",
       {0xBB, 0x00, 0x30},
       {.sp = 0x3F},
       MemByte{0x3000, 0xF0},
       {.a = 0x30, .x = 0x30, .sp = 0x30},
       {}},
      {"SHX $12F0,Y with X = FF writes 13 to $13F0",
       {0x9E, 0xF0, 0x12},
       {.x = 0xFF},
       {},
       {.x = 0xFF},
       MemByte{0x13F0, 0x13}},
      {"SHY with high byte FF: h + 1 wraps to 0",
       {0x9C, 0x10, 0xFF},
       {.y = 0xFF},
       MemByte{0x0010, 0xAA},
       {.y = 0xFF},
       MemByte{0x0010, 0x00}},
      {"TAS sets SP = A AND X and stores SP AND (h + 1)",
       {0x9B, 0x00, 0x12},
       {.a = 0xF7, .x = 0x7F},
       {},
       {.a = 0xF7, .x = 0x7F, .sp = 0x77},
       MemByte{0x1300, 0x13}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The program is passed empty because the helper takes an initializer_list, which a vector
    // cannot convert to. Copying the bytes in afterwards works since power-up reads just the reset
    // vector. A new CPU per case keeps memory and flags from leaking into the next one.
    auto cpu = cpu_with_program(0x0200, {});
    std::copy(c.code.begin(), c.code.end(), cpu->bus.mem.begin() + 0x0200);
    if (c.mem_in) cpu->bus.mem[c.mem_in->first] = c.mem_in->second;
    // Registers are set after the helper returns, because power-up overwrites all of them.
    cpu->a = c.in.a;
    cpu->x = c.in.x;
    cpu->y = c.in.y;
    cpu->p = c.in.p;
    cpu->sp = c.in.sp;
    // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECTs below
    // let the loop go on.
    ASSERT_EQ(cpu->step(), StepResult::Ok);
    EXPECT_EQ((Regs{cpu->a, cpu->x, cpu->y, cpu->p, cpu->sp}), c.out);
    if (c.mem_out) {
      EXPECT_EQ(+cpu->bus.mem[c.mem_out->first], +c.mem_out->second);
    }
  }
}

TEST(CpuInstructions, php_pushes_b_and_bit5_and_plp_drops_b) {
  auto cpu = cpu_with_program(0x0200, {0x08, 0x28});  // PHP; PLP
  // Starting from p = 00 shows that both bits of the pushed 30 come from PHP itself and not from
  // the register.
  cpu->p = 0x00;
  cpu->step();
  EXPECT_EQ(cpu->bus.mem[0x01FD], 0x30);
  // The pushed byte is replaced with all ones so that PLP has every bit to load. The result EF
  // lacks just bit 4.
  cpu->bus.mem[0x01FD] = 0xFF;
  cpu->step();
  EXPECT_EQ(cpu->p, 0xEF);
  EXPECT_EQ(cpu->sp, 0xFD);
}

TEST(CpuInstructions, jsr_rts_and_brk_rti_return_where_they_should) {
  // $0200 JSR $0300; $0203 BRK; $0204 (padding) ; $0205 NOP.  $0300 RTS.  IRQ handler $0400 RTI.
  auto cpu = cpu_with_program(0x0200, {0x20, 0x00, 0x03, 0x00, 0xFF, 0xEA});
  // The IRQ vector at $FFFE is low byte first, so 00 04 sends BRK to $0400.
  cpu->bus.mem[0x0300] = 0x60;
  cpu->bus.mem[0x0400] = 0x40;
  cpu->bus.mem[0xFFFE] = 0x00;
  cpu->bus.mem[0xFFFF] = 0x04;
  cpu->p = 0x20;
  cpu->step();
  EXPECT_EQ(cpu->pc, 0x0300);
  EXPECT_EQ(cpu->bus.mem[0x01FD], 0x02);  // return address - 1 = $0202
  EXPECT_EQ(cpu->bus.mem[0x01FC], 0x02);
  EXPECT_EQ(cycles_of_step(*cpu), 6u);  // RTS
  EXPECT_EQ(cpu->pc, 0x0203);
  EXPECT_EQ(cycles_of_step(*cpu), 7u);  // BRK
  EXPECT_EQ(cpu->pc, 0x0400);
  // RTS has already returned sp to FD, so BRK's return address takes $01FD and $01FC again and p
  // lands one below them.
  EXPECT_EQ(cpu->bus.mem[0x01FB], 0x30);  // p with B and bit 5
  EXPECT_TRUE(cpu->p & flag::kInterrupt);
  EXPECT_EQ(cycles_of_step(*cpu), 6u);  // RTI
  // BRK at $0203 returns to its own address plus two, stepping over the FF padding byte.
  EXPECT_EQ(cpu->pc, 0x0205);
  EXPECT_EQ(cpu->p, 0x20);
  EXPECT_EQ(cpu->sp, 0xFD);
}

TEST(CpuInstructions, zero_page_pointers_wrap_within_page_zero) {
  // X and Y are 0 after power-up, so both addressing modes fetch the same pointer and end at
  // $1234.
  for (uint8_t opcode : {uint8_t{0xB1}, uint8_t{0xA1}}) {  // LDA ($FF),Y and LDA ($FF,X)
    SCOPED_TRACE(+opcode);
    auto cpu = cpu_with_program(0x0200, {opcode, 0xFF});
    cpu->bus.mem[0x00FF] = 0x34;
    cpu->bus.mem[0x0000] = 0x12;
    // With this byte as the high half the load would come from $5634, which holds 0, and the check
    // on A would fail.
    cpu->bus.mem[0x0100] = 0x56;  // where an unwrapped pointer would take its high byte
    cpu->bus.mem[0x1234] = 0xA5;
    cpu->step();
    EXPECT_EQ(cpu->a, 0xA5);
  }
}

}  // namespace
