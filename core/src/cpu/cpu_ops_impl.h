#pragma once
// Operations of BasicCpu: flags, arithmetic, and the bus cycles each kind of instruction adds
// after its addressing mode. Part of cpu/cpu_impl.h; not included on its own.
#include "cpu/cpu.h"

// ---- flags and arithmetic

template <class BusT>
inline void BasicCpu<BusT>::set_nz(uint8_t value) {
  p = static_cast<uint8_t>((p & ~(flag::kNegative | flag::kZero)) | (value & flag::kNegative) |
                           (value == 0 ? flag::kZero : 0));
}

template <class BusT>
inline void BasicCpu<BusT>::compare(uint8_t reg, uint8_t value) {
  // Carry means no borrow. Comparing 0x10 with 0x20 clears it, and the difference 0xF0 sets N;
  // equal values set both carry and Z.
  set_flag(flag::kCarry, reg >= value);
  set_nz(static_cast<uint8_t>(reg - value));
}

// Binary only: the 2A03 has no decimal mode, D is ignored.
template <class BusT>
inline void BasicCpu<BusT>::adc(uint8_t value) {
  // The old carry must be added before the next line overwrites it. The sum is kept wider than 8
  // bits so that the carry out can be seen.
  unsigned sum = a + value + (p & flag::kCarry);
  set_flag(flag::kCarry, sum > 0xFF);
  // Overflow means both inputs have the same sign and the result has the other: 0x50 + 0x50 = 0xA0
  // sets it and leaves carry clear.
  set_flag(flag::kOverflow, ((a ^ sum) & (value ^ sum) & 0x80) != 0);
  a = static_cast<uint8_t>(sum);
  set_nz(a);
}

template <class BusT>
inline uint8_t BasicCpu<BusT>::asl(uint8_t v) {
  set_flag(flag::kCarry, (v & 0x80) != 0);
  v = static_cast<uint8_t>(v << 1);
  set_nz(v);
  return v;
}

template <class BusT>
inline uint8_t BasicCpu<BusT>::lsr(uint8_t v) {
  set_flag(flag::kCarry, (v & 0x01) != 0);
  v = static_cast<uint8_t>(v >> 1);
  set_nz(v);
  return v;
}

template <class BusT>
inline uint8_t BasicCpu<BusT>::rol(uint8_t v) {
  // Built before carry is replaced, because the old carry enters at bit 0 while bit 7 of v leaves
  // into carry.
  uint8_t r = static_cast<uint8_t>(v << 1 | (p & flag::kCarry));
  set_flag(flag::kCarry, (v & 0x80) != 0);
  set_nz(r);
  return r;
}

template <class BusT>
inline uint8_t BasicCpu<BusT>::ror(uint8_t v) {
  // The old carry enters at bit 7, so it has to be used before bit 0 of v replaces it.
  uint8_t r = static_cast<uint8_t>(v >> 1 | (p & flag::kCarry) << 7);
  set_flag(flag::kCarry, (v & 0x01) != 0);
  set_nz(r);
  return r;
}

template <class BusT>
inline void BasicCpu<BusT>::bit(uint8_t value) {
  set_flag(flag::kZero, (a & value) == 0);
  // Bits 7 and 6 come from the operand itself, not from the AND with a, which decides only Z. The
  // accumulator is left alone.
  p = static_cast<uint8_t>((p & 0x3F) | (value & 0xC0));
}

template <class BusT>
inline void BasicCpu<BusT>::arr(uint8_t value) {
  uint8_t t = a & value;
  a = static_cast<uint8_t>(t >> 1 | (p & flag::kCarry) << 7);
  set_nz(a);
  // Carry and overflow come from the rotated result, not from the bit shifted out. With t = 0xC0
  // and carry clear, a becomes 0x60: carry is set from bit 6, and overflow is clear because bits 6
  // and 5 are equal.
  set_flag(flag::kCarry, (a & 0x40) != 0);
  set_flag(flag::kOverflow, (((a >> 6) ^ (a >> 5)) & 1) != 0);
}

template <class BusT>
inline void BasicCpu<BusT>::sbx(uint8_t value) {
  uint8_t t = a & x;
  // The subtraction ignores the incoming carry and sets flags as CMP does. With a = 0x0F, x = 0x3C
  // and value 0x04, t is 0x0C, x becomes 0x08 and carry is set.
  compare(t, value);
  x = static_cast<uint8_t>(t - value);
}

template <class BusT>
inline void BasicCpu<BusT>::las(uint8_t value) {
  a = x = sp = value & sp;
  set_nz(a);
}

template <class BusT>
inline void BasicCpu<BusT>::set_pulled_p(uint8_t value) {
  // The break bit exists only in pushed copies, so it is dropped here, and the unused bit is
  // forced on whatever the stack held.
  p = static_cast<uint8_t>((value & ~(flag::kBreak | flag::kUnused)) | flag::kUnused);
}

// ---- bus cycles by instruction kind

// Read-modify-write: the old value is written back before the new one, so a register behind the
// address sees two writes.
template <class BusT>
template <AddressingMode M, Accuracy kA, class F>
inline uint8_t BasicCpu<BusT>::modify(F op) {
  if constexpr (M == AddressingMode::Acc) {
    a = op(operand);
    operand = a;
    return a;
  }
  forced_dummy_read<M, kA>();
  uint8_t old = read_cycle<kA>(effective_addr);
  write_cycle<kA>(effective_addr, old);
  operand = op(old);
  write_cycle<kA>(effective_addr, operand);
  return operand;
}

// The second half of SLO, RLA, SRE, RRA, DCP and ISC: the default rules read the operand again
// (and see the value just written); the chip works on the value it wrote, with no more cycles.
template <class BusT>
template <AddressingMode M, Accuracy kA>
inline uint8_t BasicCpu<BusT>::modified_operand() {
  if constexpr (kA == Accuracy::Hardware) {
    return operand;
  } else {
    return operand_value<M, kA>();
  }
}

template <class BusT>
template <AddressingMode M, Accuracy kA>
inline void BasicCpu<BusT>::store(uint8_t value) {
  forced_dummy_read<M, kA>();
  write_cycle<kA>(effective_addr, value);
}

// SHA / SHX / SHY / TAS: the stored value is ANDed with the high byte + 1. The default rules take
// the high byte of the effective address and always write to the stored value's page; the chip
// takes the base address's high byte and only lands on the value's page when the index carried
// into the high byte (the carry and the value share the address lines).
template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::store_high_anded(uint8_t value) {
  if constexpr (kA == Accuracy::Hardware) {
    uint8_t h1 = static_cast<uint8_t>((uncorrected_addr >> 8) + 1);
    uint8_t v = value & h1;
    const bool carried = ((uncorrected_addr ^ effective_addr) & 0xFF00) != 0;
    write_cycle<kA>(
        carried ? static_cast<uint16_t>(v << 8 | (effective_addr & 0xFF)) : effective_addr, v);
  } else {
    uint8_t h1 = static_cast<uint8_t>((effective_addr >> 8) + 1);
    uint8_t v = value & h1;
    write_cycle<kA>(static_cast<uint16_t>(v << 8 | (effective_addr & 0xFF)), v);
  }
}

// The chip reads the next opcode on the third cycle and, when the target is on another page,
// the target's address in the old page on the fourth.
template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::branch(bool taken) {
  if (!taken) return;
  uint16_t target = static_cast<uint16_t>(pc + static_cast<int8_t>(operand));
  if constexpr (kA == Accuracy::Hardware) {
    idle_read<kA>(pc);
    if ((target ^ pc) & 0xFF00)
      idle_read<kA>(static_cast<uint16_t>((pc & 0xFF00) | (target & 0xFF)));
  } else {
    if ((target ^ pc) & 0xFF00) internal_cycle();
    internal_cycle();
  }
  const bool backward = target < pc;
  pc = target;
  if (backward) note_loop_back();
}

template <class BusT>
inline void BasicCpu<BusT>::note_loop_back() {
  // A bus type without activity() compiles this to nothing.
  if constexpr (requires(BusT & b) { b.activity(); }) {
    if (!skip_idle_loops_) return;
    const IdleLoopWatch::Snapshot now{pc, a, x, y, p, sp, bus.activity()};
    if (idle_watch_.repeats(now)) {
      const uint64_t period = bus.now() - idle_watch_.last_tick();
      const uint64_t room = bus.quiet_ticks();
      // Rejects a zero period before the division below, and skips nothing if not even one full
      // round fits.
      if (period != 0 && room >= period) {
        // Rounded down to whole rounds so that the registers are still right afterwards: room 100
        // and period 7 skip 98 ticks.
        const uint64_t skipped = room / period * period;
        cycles += skipped;
        bus.pass_quiet_ticks(skipped);
      }
    }
    // Runs whether or not the state repeated, so the next arrival is compared with this one.
    idle_watch_.remember(now, bus.now());
  }
}

// Default rules: both operand bytes, then the pushes. The chip reads the low byte, reads the stack,
// pushes the return address (that of the high byte) and only then reads the high byte.
template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::jsr() {
  if constexpr (kA == Accuracy::Hardware) {
    uint8_t lo = fetch_pc<kA>();
    idle_read<kA>(cpu_detail::kStackPage | sp);
    push<kA>(static_cast<uint8_t>(pc >> 8));
    push<kA>(static_cast<uint8_t>(pc));
    uint8_t hi = read_cycle<kA>(pc);
    pc = static_cast<uint16_t>(hi << 8 | lo);
  } else {
    uint16_t r = static_cast<uint16_t>(pc - 1);
    push<kA>(static_cast<uint8_t>(r >> 8));
    push<kA>(static_cast<uint8_t>(r));
    pc = effective_addr;
    internal_cycle();
  }
}

template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::rts() {
  idle_read<kA>(cpu_detail::kStackPage | sp);
  uint8_t lo = pull<kA>();
  uint8_t hi = pull<kA>();
  pc = static_cast<uint16_t>(hi << 8 | lo);
  // The chip reads the pulled address before stepping past it.
  idle_read<kA>(pc);
  ++pc;
}

template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::rti() {
  idle_read<kA>(cpu_detail::kStackPage | sp);
  set_pulled_p(pull<kA>());
  uint8_t lo = pull<kA>();
  uint8_t hi = pull<kA>();
  pc = static_cast<uint16_t>(hi << 8 | lo);
  // An IRQ that stays asserted while its handler returns at once (a bare RTI) comes back to the
  // same place with the same registers: the pair repeats like a wait loop.
  note_loop_back();
}

template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::brk() {
  // The implied-mode dummy read left pc one past the opcode; BRK skips one more byte.
  uint16_t r = static_cast<uint16_t>(pc + 1);
  push<kA>(static_cast<uint8_t>(r >> 8));
  push<kA>(static_cast<uint8_t>(r));
  push<kA>(p | flag::kBreak | flag::kUnused);
  p |= flag::kInterrupt;
  pc = read_vector<kA>(interrupt_vector<kA>(cpu_detail::kIrqVector));
  if constexpr (kA == Accuracy::Hardware) poll_carry_.skip = true;
}

template <class BusT>
template <Operation O, AddressingMode M, Accuracy kA>
inline StepResult BasicCpu<BusT>::execute() {
  using enum Operation;
  auto inc = [this](uint8_t v) {
    set_nz(++v);
    return v;
  };
  auto dec = [this](uint8_t v) {
    set_nz(--v);
    return v;
  };
  auto do_asl = [this](uint8_t v) { return asl(v); };
  auto do_lsr = [this](uint8_t v) { return lsr(v); };
  auto do_rol = [this](uint8_t v) { return rol(v); };
  auto do_ror = [this](uint8_t v) { return ror(v); };
  // CLI, SEI and PLP change I after the poll of the instruction's last cycle.
  auto delay_i_for_poll = [&] {
    if constexpr (kA == Accuracy::Hardware) {
      poll_carry_.i_delayed = true;
      poll_carry_.i_before = p & flag::kInterrupt;
    }
  };

  switch (O) {
    case LDA: set_nz(a = operand_value<M, kA>()); break;
    case LDX: set_nz(x = operand_value<M, kA>()); break;
    case LDY: set_nz(y = operand_value<M, kA>()); break;
    case AND: set_nz(a &= operand_value<M, kA>()); break;
    case ORA: set_nz(a |= operand_value<M, kA>()); break;
    case EOR: set_nz(a ^= operand_value<M, kA>()); break;
    case ADC: adc(operand_value<M, kA>()); break;
    case SBC:
    case USBC: adc(static_cast<uint8_t>(~operand_value<M, kA>())); break;
    case CMP: compare(a, operand_value<M, kA>()); break;
    case CPX: compare(x, operand_value<M, kA>()); break;
    case CPY: compare(y, operand_value<M, kA>()); break;
    case BIT: bit(operand_value<M, kA>()); break;
    case LAS: las(operand_value<M, kA>()); break;
    case NOP: (void)operand_value<M, kA>(); break;

    case STA:
      // (zp),Y spends its fix-up read on stores even without a page crossing.
      if (M == AddressingMode::Izy) fix_up_read<kA>();
      store<M, kA>(a);
      break;
    case STX: store<M, kA>(x); break;
    case STY: store<M, kA>(y); break;
    case SAX: write_cycle<kA>(effective_addr, a & x); break;

    case ASL: modify<M, kA>(do_asl); break;
    case LSR: modify<M, kA>(do_lsr); break;
    case ROL: modify<M, kA>(do_rol); break;
    case ROR: modify<M, kA>(do_ror); break;
    case INC: modify<M, kA>(inc); break;
    case DEC: modify<M, kA>(dec); break;

    case SLO:
      modify<M, kA>(do_asl);
      set_nz(a |= modified_operand<M, kA>());
      break;
    case RLA:
      modify<M, kA>(do_rol);
      set_nz(a &= modified_operand<M, kA>());
      break;
    case SRE:
      modify<M, kA>(do_lsr);
      set_nz(a ^= modified_operand<M, kA>());
      break;
    case RRA:
      modify<M, kA>(do_ror);
      adc(modified_operand<M, kA>());
      break;
    case DCP:
      modify<M, kA>(dec);
      compare(a, modified_operand<M, kA>());
      break;
    case ISC:
      modify<M, kA>(inc);
      adc(static_cast<uint8_t>(~modified_operand<M, kA>()));
      break;
    case LAX:
      set_nz(a = operand_value<M, kA>());
      // Default rules: the LDX half reads again. The chip loads both from the one read.
      if constexpr (kA == Accuracy::Hardware) {
        x = a;
      } else {
        set_nz(x = operand_value<M, kA>());
      }
      break;

    case ANC:
      set_nz(a &= operand_value<M, kA>());
      set_flag(flag::kCarry, (a & 0x80) != 0);
      break;
    case ALR:
      set_nz(a &= operand_value<M, kA>());
      a = lsr(a);
      break;
    case ARR: arr(operand_value<M, kA>()); break;
    case ANE: set_nz(a = x & operand_value<M, kA>()); break;
    case LXA: set_nz(a = x = operand_value<M, kA>()); break;
    case SBX: sbx(operand_value<M, kA>()); break;
    case SHA:
      forced_dummy_read<M, kA>();
      store_high_anded<kA>(a & x);
      break;
    case SHX:
      forced_dummy_read<M, kA>();
      store_high_anded<kA>(x);
      break;
    case SHY:
      forced_dummy_read<M, kA>();
      store_high_anded<kA>(y);
      break;
    case TAS:
      // The chip spends the fix-up cycle here too; the default rules do not.
      if constexpr (kA == Accuracy::Hardware) forced_dummy_read<M, kA>();
      sp = a & x;
      store_high_anded<kA>(sp);
      break;

    case PHA: push<kA>(a); break;
    case PHP: push<kA>(p | flag::kBreak | flag::kUnused); break;
    case PLA:
      idle_read<kA>(cpu_detail::kStackPage | sp);
      set_nz(a = pull<kA>());
      break;
    case PLP:
      idle_read<kA>(cpu_detail::kStackPage | sp);
      delay_i_for_poll();
      set_pulled_p(pull<kA>());
      break;
    case JMP:
      pc = effective_addr;
      note_loop_back();
      break;
    case JSR: jsr<kA>(); break;
    case RTS: rts<kA>(); break;
    case RTI: rti<kA>(); break;
    case BRK: brk<kA>(); break;

    case BPL: branch<kA>((p & flag::kNegative) == 0); break;
    case BMI: branch<kA>((p & flag::kNegative) != 0); break;
    case BVC: branch<kA>((p & flag::kOverflow) == 0); break;
    case BVS: branch<kA>((p & flag::kOverflow) != 0); break;
    case BCC: branch<kA>((p & flag::kCarry) == 0); break;
    case BCS: branch<kA>((p & flag::kCarry) != 0); break;
    case BNE: branch<kA>((p & flag::kZero) == 0); break;
    case BEQ: branch<kA>((p & flag::kZero) != 0); break;

    case CLC: set_flag(flag::kCarry, false); break;
    case SEC: set_flag(flag::kCarry, true); break;
    case CLI:
      delay_i_for_poll();
      set_flag(flag::kInterrupt, false);
      break;
    case SEI:
      delay_i_for_poll();
      set_flag(flag::kInterrupt, true);
      break;
    case CLV: set_flag(flag::kOverflow, false); break;
    case CLD: set_flag(flag::kDecimal, false); break;
    case SED: set_flag(flag::kDecimal, true); break;
    case TAX: set_nz(x = a); break;
    case TAY: set_nz(y = a); break;
    case TXA: set_nz(a = x); break;
    case TYA: set_nz(a = y); break;
    case TSX: set_nz(x = sp); break;
    case TXS: sp = x; break;
    case INX: set_nz(++x); break;
    case INY: set_nz(++y); break;
    case DEX: set_nz(--x); break;
    case DEY: set_nz(--y); break;

    case JAM: jammed = true; return StepResult::Jammed;
  }
  return StepResult::Ok;
}
