#pragma once
// Member definitions of BasicCpu. Include only from the .cpp that instantiates the CPU for a
// bus type; everyone else includes cpu/cpu.h.
#include "cpu/cpu.h"

namespace cpu_detail {
inline constexpr uint16_t kStackPage = 0x0100;
inline constexpr uint16_t kNmiVector = 0xFFFA;
inline constexpr uint16_t kResetVector = 0xFFFC;
inline constexpr uint16_t kIrqVector = 0xFFFE;
}  // namespace cpu_detail

// ---- cycles and bus access

template <class BusT>
[[gnu::always_inline]] inline void BasicCpu<BusT>::end_cycle() {
  ++cycles;
  bus.tick();
}

template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline uint8_t BasicCpu<BusT>::read_cycle(uint16_t addr) {
  uint8_t value = bus.template read<kA>(addr);
  end_cycle();
  return value;
}

template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline void BasicCpu<BusT>::write_cycle(uint16_t addr, uint8_t value) {
  bus.template write<kA>(addr, value);
  end_cycle();
}

// The 6502 has no cycle without a bus access: where the default rules leave the bus alone, the
// chip reads an address it then ignores (with the read's side effects on registers).
template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline void BasicCpu<BusT>::idle_read(uint16_t addr) {
  if constexpr (kA == Accuracy::Hardware) {
    bus.read_discarded(addr);
    end_cycle();
  } else {
    (void)addr;
    internal_cycle();
  }
}

template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline uint8_t BasicCpu<BusT>::fetch_pc() {
  uint8_t value = read_cycle<kA>(pc);
  ++pc;
  return value;
}

template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline uint16_t BasicCpu<BusT>::fetch_pc_word() {
  uint8_t lo = fetch_pc<kA>();
  uint8_t hi = fetch_pc<kA>();
  return static_cast<uint16_t>(hi << 8 | lo);
}

template <class BusT>
template <Accuracy kA>
inline uint16_t BasicCpu<BusT>::read_vector(uint16_t addr) {
  uint8_t lo = read_cycle<kA>(addr);
  uint8_t hi = read_cycle<kA>(static_cast<uint16_t>(addr + 1));
  return static_cast<uint16_t>(hi << 8 | lo);
}

template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline void BasicCpu<BusT>::push(uint8_t value) {
  write_cycle<kA>(cpu_detail::kStackPage | sp, value);
  --sp;
}

template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline uint8_t BasicCpu<BusT>::pull() {
  ++sp;
  return read_cycle<kA>(cpu_detail::kStackPage | sp);
}

// ---- step, interrupts, power-up, reset

template <class BusT>
void BasicCpu<BusT>::power_up(bool read_reset_vector) {
  pc = cpu_detail::kResetVector;
  sp = 0xFD;
  p = 0x34;
  a = x = y = 0;
  cycles = 0;
  jammed = false;
  poll_carry_ = {};
  if (read_reset_vector) pc = read_vector<Accuracy::Default>(cpu_detail::kResetVector);
}

template <class BusT>
void BasicCpu<BusT>::reset() {
  pc = read_vector<Accuracy::Default>(cpu_detail::kResetVector);
  sp = static_cast<uint8_t>(sp - 3);
  p |= flag::kInterrupt;
  poll_carry_ = {};
}

// Hardware rules: the vector is chosen when it is read, so an NMI seen by then takes over a BRK
// or an IRQ entry (which still pushed what it pushes).
template <class BusT>
template <Accuracy kA>
inline uint16_t BasicCpu<BusT>::interrupt_vector(uint16_t vector) {
  if constexpr (kA == Accuracy::Hardware) {
    if (vector != cpu_detail::kNmiVector && bus.take_seen_nmi()) return cpu_detail::kNmiVector;
  }
  return vector;
}

template <class BusT>
template <Accuracy kA>
void BasicCpu<BusT>::enter_interrupt(uint16_t vector) {
  // The chip fetches the next opcode and its operand byte and discards both; pc stays.
  idle_read<kA>(pc);
  idle_read<kA>(pc);
  push<kA>(static_cast<uint8_t>(pc >> 8));
  push<kA>(static_cast<uint8_t>(pc));
  // Hardware interrupts push B clear; BRK and PHP push it set.
  push<kA>(static_cast<uint8_t>((p | flag::kUnused) & ~flag::kBreak));
  p |= flag::kInterrupt;
  pc = read_vector<kA>(interrupt_vector<kA>(vector));
}

template <class BusT>
StepResult BasicCpu<BusT>::step() {
  if (jammed) return StepResult::Jammed;
  if (bus.accuracy() == Accuracy::Hardware) return step_as<Accuracy::Hardware>();
  return step_as<Accuracy::Default>();
}

// Default rules: the two-stage latch and the IRQ line at the start of the step. Hardware rules: the
// 6502 polls in the instruction's last cycle, before that cycle's bus access, so an NMI raised
// in the last cycle, or an I flag changed by CLI, SEI or PLP, counts only one instruction
// later; BRK is not followed by a poll.
template <class BusT>
template <Accuracy kA>
[[gnu::always_inline]] inline bool BasicCpu<BusT>::poll_interrupts() {
  // The IRQ line is asked on every step that gets this far, whatever I says; nothing here
  // acknowledges a source.
  if constexpr (kA == Accuracy::Default) {
    if (bus.take_nmi()) {
      enter_interrupt<kA>(cpu_detail::kNmiVector);
      return true;
    }
    if (bus.irq_level() && (p & flag::kInterrupt) == 0) {
      enter_interrupt<kA>(cpu_detail::kIrqVector);
      return true;
    }
    return false;
  } else {
    const PollCarry carry = poll_carry_;
    poll_carry_ = {};
    if (carry.skip) return false;
    if (bus.take_seen_nmi()) {
      enter_interrupt<kA>(cpu_detail::kNmiVector);
      return true;
    }
    const uint8_t i = carry.i_delayed ? carry.i_before : (p & flag::kInterrupt);
    if (bus.irq_line_seen() && i == 0) {
      enter_interrupt<kA>(cpu_detail::kIrqVector);
      return true;
    }
    return false;
  }
}

template <class BusT>
template <Accuracy kA>
StepResult BasicCpu<BusT>::step_as() {
  if (bus.dma_step()) return StepResult::Ok;
  poll_interrupts<kA>();
  uint8_t opcode = fetch_pc<kA>();
  page_crossed = false;
  operand = 0;
  if constexpr (kA == Accuracy::Hardware) {
    return (this->*kHardwareRoutines[opcode])();
  } else {
    return (this->*kDefaultRoutines[opcode])();
  }
}

template <class BusT>
template <uint8_t kOpcode, Accuracy kA>
StepResult BasicCpu<BusT>::run_opcode() {
  constexpr AddressingMode kMode = decode::kModes[kOpcode];
  constexpr Operation kOperation = decode::kOperations[kOpcode];
  if constexpr (kA == Accuracy::Hardware && kOperation == Operation::JSR) {
    // JSR pushes between its two operand reads; it has no addressing-mode sequence of its own.
    jsr<kA>();
    return StepResult::Ok;
  } else {
    address_operand<kMode, kA>();
    return execute<kOperation, kMode, kA>();
  }
}

template <class BusT>
const std::array<typename BasicCpu<BusT>::OpcodeRoutine, 256> BasicCpu<BusT>::kDefaultRoutines =
    make_opcode_routines<Accuracy::Default>(std::make_index_sequence<256>{});

template <class BusT>
const std::array<typename BasicCpu<BusT>::OpcodeRoutine, 256> BasicCpu<BusT>::kHardwareRoutines =
    make_opcode_routines<Accuracy::Hardware>(std::make_index_sequence<256>{});

// ---- addressing modes: every dummy read of a mode lives here

template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::address_indexed_abs(uint8_t index) {
  uint16_t base = fetch_pc_word<kA>();
  unsigned low = (base & 0xFFu) + index;
  effective_addr = static_cast<uint16_t>(base + index);
  uncorrected_addr = static_cast<uint16_t>((base & 0xFF00) | (low & 0xFF));
  if (low > 0xFF) {
    read_cycle<kA>(uncorrected_addr);
    page_crossed = true;
  }
}

template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::address_izy() {
  uint8_t z = fetch_pc<kA>();
  uint8_t lo = read_cycle<kA>(z);
  uint8_t hi = read_cycle<kA>(static_cast<uint8_t>(z + 1));
  uint16_t base = static_cast<uint16_t>(hi << 8 | lo);
  effective_addr = static_cast<uint16_t>(base + y);
  uncorrected_addr = static_cast<uint16_t>((base & 0xFF00) | (effective_addr & 0xFF));
  if ((effective_addr ^ base) & 0xFF00) {
    read_cycle<kA>(uncorrected_addr);
    page_crossed = true;
  }
}

template <class BusT>
template <AddressingMode M, Accuracy kA>
inline void BasicCpu<BusT>::address_operand() {
  using enum AddressingMode;
  switch (M) {
    case Imp: read_cycle<kA>(pc); break;
    case Acc:
      read_cycle<kA>(pc);
      operand = a;
      break;
    case Imm:
    case Rel: operand = fetch_pc<kA>(); break;
    case Zp: effective_addr = fetch_pc<kA>(); break;
    case Zpx:
    case Zpy: {
      uint8_t base = fetch_pc<kA>();
      read_cycle<kA>(base);
      effective_addr = static_cast<uint8_t>(base + (M == Zpx ? x : y));
      break;
    }
    case Abs: effective_addr = fetch_pc_word<kA>(); break;
    case Abx: address_indexed_abs<kA>(x); break;
    case Aby: address_indexed_abs<kA>(y); break;
    case Ind: {
      // The pointer's high byte comes from the same page: ($10FF) reads $10FF and $1000.
      uint16_t ptr = fetch_pc_word<kA>();
      uint8_t lo = read_cycle<kA>(ptr);
      uint8_t hi = read_cycle<kA>(static_cast<uint16_t>((ptr & 0xFF00) | ((ptr + 1) & 0xFF)));
      effective_addr = static_cast<uint16_t>(hi << 8 | lo);
      break;
    }
    case Izx: {
      uint8_t z = fetch_pc<kA>();
      read_cycle<kA>(z);
      uint8_t q = static_cast<uint8_t>(z + x);
      uint8_t lo = read_cycle<kA>(q);
      uint8_t hi = read_cycle<kA>(static_cast<uint8_t>(q + 1));
      effective_addr = static_cast<uint16_t>(hi << 8 | lo);
      break;
    }
    case Izy: address_izy<kA>(); break;
  }
}

template <class BusT>
template <AddressingMode M, Accuracy kA>
inline uint8_t BasicCpu<BusT>::operand_value() {
  if constexpr (operand_in_instruction(M)) {
    return operand;
  } else {
    return read_cycle<kA>(effective_addr);
  }
}

// (zp),Y spends its fix-up read even without a page crossing: stores under both rules, and the
// read-modify-write forms, SHA and TAS under the hardware's.
template <class BusT>
template <Accuracy kA>
inline void BasicCpu<BusT>::fix_up_read() {
  if (page_crossed) return;
  read_cycle<kA>(uncorrected_addr);
  page_crossed = true;
}

// Stores and read-modify-writes on abx / aby always spend the page-crossing cycle, reading the
// uncorrected address whether or not the page was crossed; the hardware does the same on izy.
template <class BusT>
template <AddressingMode M, Accuracy kA>
inline void BasicCpu<BusT>::forced_dummy_read() {
  if constexpr (is_absolute_indexed(M) || (kA == Accuracy::Hardware && M == AddressingMode::Izy)) {
    fix_up_read<kA>();
  }
}

#include "cpu/cpu_ops_impl.h"
