#pragma once
// The opcode matrix of the NMOS 6502 with all 256 opcodes: one table of addressing modes and one
// of operations, both indexed by the opcode byte.
#include <array>
#include <cstdint>

// The numbering is used by the mode tests below.
enum class AddressingMode : uint8_t {
  Imp = 0,
  Acc = 1,
  Imm = 2,
  Zp = 3,
  Zpx = 4,
  Zpy = 5,
  Rel = 6,
  Abs = 7,
  Abx = 8,
  Aby = 9,
  Ind = 10,
  Izx = 11,
  Izy = 12,
};

// imp, acc, imm and rel carry their operand in the instruction; the rest address memory.
constexpr bool operand_in_instruction(AddressingMode m) {
  return static_cast<uint8_t>(m) <= 6 && ((0x47u >> static_cast<uint8_t>(m)) & 1u) != 0;
}

constexpr bool is_absolute_indexed(AddressingMode m) {
  return (static_cast<uint8_t>(m) & 0x0E) == 8;
}

// Mnemonics; the unofficial ones under their conventional names.
enum class Operation : uint8_t {
  // clang-format off
  ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC, CLD, CLI, CLV, CMP,
  CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA,
  PHP, PLA, PLP, ROL, ROR, RTI, RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA,
  TXS, TYA,
  SLO, RLA, SRE, RRA, SAX, LAX, DCP, ISC, ANC, ALR, ARR, ANE, LXA, SBX, LAS, USBC, SHA, SHX,
  SHY, TAS, JAM,
  // clang-format on
};

namespace decode {
using enum AddressingMode;

// clang-format off
inline constexpr std::array<AddressingMode, 256> kModes = {
//x0   x1   x2   x3   x4   x5   x6   x7   x8   x9   xA   xB   xC   xD   xE   xF
  Imp, Izx, Imp, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Acc, Imm, Abs, Abs, Abs, Abs,  // 0x
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpx, Zpx, Imp, Aby, Imp, Aby, Abx, Abx, Abx, Abx,  // 1x
  Abs, Izx, Imp, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Acc, Imm, Abs, Abs, Abs, Abs,  // 2x
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpx, Zpx, Imp, Aby, Imp, Aby, Abx, Abx, Abx, Abx,  // 3x
  Imp, Izx, Imp, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Acc, Imm, Abs, Abs, Abs, Abs,  // 4x
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpx, Zpx, Imp, Aby, Imp, Aby, Abx, Abx, Abx, Abx,  // 5x
  Imp, Izx, Imp, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Acc, Imm, Ind, Abs, Abs, Abs,  // 6x
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpx, Zpx, Imp, Aby, Imp, Aby, Abx, Abx, Abx, Abx,  // 7x
  Imm, Izx, Imm, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Imp, Imm, Abs, Abs, Abs, Abs,  // 8x
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpy, Zpy, Imp, Aby, Imp, Aby, Abx, Abx, Aby, Aby,  // 9x
  Imm, Izx, Imm, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Imp, Imm, Abs, Abs, Abs, Abs,  // Ax
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpy, Zpy, Imp, Aby, Imp, Aby, Abx, Abx, Aby, Aby,  // Bx
  Imm, Izx, Imm, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Imp, Imm, Abs, Abs, Abs, Abs,  // Cx
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpx, Zpx, Imp, Aby, Imp, Aby, Abx, Abx, Abx, Abx,  // Dx
  Imm, Izx, Imm, Izx, Zp,  Zp,  Zp,  Zp,  Imp, Imm, Imp, Imm, Abs, Abs, Abs, Abs,  // Ex
  Rel, Izy, Imp, Izy, Zpx, Zpx, Zpx, Zpx, Imp, Aby, Imp, Aby, Abx, Abx, Abx, Abx,  // Fx
};
// clang-format on

using enum Operation;

// clang-format off
inline constexpr std::array<Operation, 256> kOperations = {
//x0   x1   x2   x3   x4   x5   x6   x7   x8   x9   xA   xB    xC   xD   xE   xF
  BRK, ORA, JAM, SLO, NOP, ORA, ASL, SLO, PHP, ORA, ASL, ANC,  NOP, ORA, ASL, SLO,  // 0x
  BPL, ORA, JAM, SLO, NOP, ORA, ASL, SLO, CLC, ORA, NOP, SLO,  NOP, ORA, ASL, SLO,  // 1x
  JSR, AND, JAM, RLA, BIT, AND, ROL, RLA, PLP, AND, ROL, ANC,  BIT, AND, ROL, RLA,  // 2x
  BMI, AND, JAM, RLA, NOP, AND, ROL, RLA, SEC, AND, NOP, RLA,  NOP, AND, ROL, RLA,  // 3x
  RTI, EOR, JAM, SRE, NOP, EOR, LSR, SRE, PHA, EOR, LSR, ALR,  JMP, EOR, LSR, SRE,  // 4x
  BVC, EOR, JAM, SRE, NOP, EOR, LSR, SRE, CLI, EOR, NOP, SRE,  NOP, EOR, LSR, SRE,  // 5x
  RTS, ADC, JAM, RRA, NOP, ADC, ROR, RRA, PLA, ADC, ROR, ARR,  JMP, ADC, ROR, RRA,  // 6x
  BVS, ADC, JAM, RRA, NOP, ADC, ROR, RRA, SEI, ADC, NOP, RRA,  NOP, ADC, ROR, RRA,  // 7x
  NOP, STA, NOP, SAX, STY, STA, STX, SAX, DEY, NOP, TXA, ANE,  STY, STA, STX, SAX,  // 8x
  BCC, STA, JAM, SHA, STY, STA, STX, SAX, TYA, STA, TXS, TAS,  SHY, STA, SHX, SHA,  // 9x
  LDY, LDA, LDX, LAX, LDY, LDA, LDX, LAX, TAY, LDA, TAX, LXA,  LDY, LDA, LDX, LAX,  // Ax
  BCS, LDA, JAM, LAX, LDY, LDA, LDX, LAX, CLV, LDA, TSX, LAS,  LDY, LDA, LDX, LAX,  // Bx
  CPY, CMP, NOP, DCP, CPY, CMP, DEC, DCP, INY, CMP, DEX, SBX,  CPY, CMP, DEC, DCP,  // Cx
  BNE, CMP, JAM, DCP, NOP, CMP, DEC, DCP, CLD, CMP, NOP, DCP,  NOP, CMP, DEC, DCP,  // Dx
  CPX, SBC, NOP, ISC, CPX, SBC, INC, ISC, INX, SBC, NOP, USBC, CPX, SBC, INC, ISC,  // Ex
  BEQ, SBC, JAM, ISC, NOP, SBC, INC, ISC, SED, SBC, NOP, ISC,  NOP, SBC, INC, ISC,  // Fx
};
// clang-format on
}  // namespace decode
