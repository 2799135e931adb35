/*
 * Runs the CPU one step at a time: step() settles jams, DMA and interrupts, then fetches an opcode
 * and jumps through a 256-entry table. The chosen routine first resolves its addressing mode into
 * effective_addr or operand, then executes the operation on them. Bus accesses go through
 * read_cycle and write_cycle, so the order of calls in this code is also the machine's cycle
 * order, and reordering or dropping a read changes timing.
 */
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
[[gnu::always_inline]] inline uint8_t BasicCpu<BusT>::read_cycle(uint16_t addr) {
  // The value is taken before the tick, so the access sees the machine as it was before this
  // cycle's devices advance.
  uint8_t value = bus.read(addr);
  end_cycle();
  return value;
}

template <class BusT>
[[gnu::always_inline]] inline void BasicCpu<BusT>::write_cycle(uint16_t addr, uint8_t value) {
  bus.write(addr, value);
  end_cycle();
}

template <class BusT>
[[gnu::always_inline]] inline uint8_t BasicCpu<BusT>::fetch_pc() {
  uint8_t value = read_cycle(pc);
  ++pc;
  return value;
}

template <class BusT>
[[gnu::always_inline]] inline uint16_t BasicCpu<BusT>::fetch_pc_word() {
  // Two statements fix the order, low byte first; inside one expression the order of the two
  // fetches would be unspecified. Bytes $34 $12 give $1234.
  uint8_t lo = fetch_pc();
  uint8_t hi = fetch_pc();
  return static_cast<uint16_t>(hi << 8 | lo);
}

template <class BusT>
inline uint16_t BasicCpu<BusT>::read_vector(uint16_t addr) {
  uint8_t lo = read_cycle(addr);
  uint8_t hi = read_cycle(static_cast<uint16_t>(addr + 1));
  return static_cast<uint16_t>(hi << 8 | lo);
}

template <class BusT>
[[gnu::always_inline]] inline void BasicCpu<BusT>::push(uint8_t value) {
  // sp names the next free slot, so push writes before decrementing and pull increments before
  // reading. Being 8 bits wide, sp wraps inside $0100-$01FF: a push at $00 continues at $FF.
  write_cycle(cpu_detail::kStackPage | sp, value);
  --sp;
}

template <class BusT>
[[gnu::always_inline]] inline uint8_t BasicCpu<BusT>::pull() {
  ++sp;
  return read_cycle(cpu_detail::kStackPage | sp);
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
  // cycles was zeroed before this, so it ends at 2 when the vector is read and at 0 otherwise,
  // with pc left at $FFFC.
  if (read_reset_vector) pc = read_vector(cpu_detail::kResetVector);
}

template <class BusT>
void BasicCpu<BusT>::reset() {
  pc = read_vector(cpu_detail::kResetVector);
  // Moves the pointer as three pushes would, but writes nothing to the stack: $FD becomes $FA.
  sp = static_cast<uint8_t>(sp - 3);
  p |= flag::kInterrupt;
}

template <class BusT>
void BasicCpu<BusT>::enter_interrupt(uint16_t vector) {
  internal_cycle();
  internal_cycle();
  push(static_cast<uint8_t>(pc >> 8));
  push(static_cast<uint8_t>(pc));
  // Hardware interrupts push B clear; BRK and PHP push it set.
  push(static_cast<uint8_t>((p | flag::kUnused) & ~flag::kBreak));
  p |= flag::kInterrupt;
  pc = read_vector(vector);
}

template <class BusT>
StepResult BasicCpu<BusT>::step() {
  // Tested before anything touches the bus, so a jammed CPU no longer ticks the machine from here.
  if (jammed) return StepResult::Jammed;
  if (bus.dma_step()) return StepResult::Ok;
  // The IRQ line is asked on every step that gets this far, whatever I says; nothing here
  // acknowledges a source.
  if (bus.take_nmi()) {
    // NMI wins when both are due. Either entry falls through to the fetch below, so the handler's
    // first instruction runs in this same step.
    enter_interrupt(cpu_detail::kNmiVector);
  } else if (bus.irq_level() && (p & flag::kInterrupt) == 0) {
    enter_interrupt(cpu_detail::kIrqVector);
  }
  uint8_t opcode = fetch_pc();
  // Cleared before addressing, because forced_dummy_read takes a set flag to mean this instruction
  // has already made its dummy read.
  page_crossed = false;
  operand = 0;
  return (this->*kOpcodeRoutines[opcode])();
}

template <class BusT>
template <uint8_t kOpcode>
StepResult BasicCpu<BusT>::run_opcode() {
  // A compile-time mode lets the switch in address_operand reduce to a single case per opcode.
  constexpr AddressingMode kMode = decode::kModes[kOpcode];
  address_operand<kMode>();
  return execute<decode::kOperations[kOpcode], kMode>();
}

template <class BusT>
const std::array<typename BasicCpu<BusT>::OpcodeRoutine, 256> BasicCpu<BusT>::kOpcodeRoutines =
    make_opcode_routines(std::make_index_sequence<256>{});

// ---- addressing modes: every dummy read of a mode lives here

template <class BusT>
inline void BasicCpu<BusT>::address_indexed_abs(uint8_t index) {
  // Base $12F0 with index $20 gives low = $110, so the dummy read goes to $1210 and effective_addr
  // is $1310. Without a carry, uncorrected_addr equals effective_addr and no extra cycle is spent
  // here.
  uint16_t base = fetch_pc_word();
  unsigned low = (base & 0xFFu) + index;
  effective_addr = static_cast<uint16_t>(base + index);
  uncorrected_addr = static_cast<uint16_t>((base & 0xFF00) | (low & 0xFF));
  if (low > 0xFF) {
    read_cycle(uncorrected_addr);
    page_crossed = true;
  }
}

template <class BusT>
inline void BasicCpu<BusT>::address_izy() {
  uint8_t z = fetch_pc();
  uint8_t lo = read_cycle(z);
  // The cast keeps the pointer in page zero: z = $FF takes its high byte from $00.
  uint8_t hi = read_cycle(static_cast<uint8_t>(z + 1));
  uint16_t base = static_cast<uint16_t>(hi << 8 | lo);
  effective_addr = static_cast<uint16_t>(base + y);
  uncorrected_addr = static_cast<uint16_t>((base & 0xFF00) | (effective_addr & 0xFF));
  if ((effective_addr ^ base) & 0xFF00) {
    read_cycle(uncorrected_addr);
    page_crossed = true;
  }
}

template <class BusT>
template <AddressingMode M>
inline void BasicCpu<BusT>::address_operand() {
  using enum AddressingMode;
  switch (M) {
    // The byte after the opcode is read and discarded; pc stays put, so it is fetched again as the
    // next opcode.
    case Imp: read_cycle(pc); break;
    case Acc:
      read_cycle(pc);
      operand = a;
      break;
    case Imm:
    case Rel: operand = fetch_pc(); break;
    case Zp: effective_addr = fetch_pc(); break;
    case Zpx:
    case Zpy: {
      uint8_t base = fetch_pc();
      // Spends the indexing cycle on the unindexed address. The sum below then wraps within page
      // zero: $F0 + $20 gives $10.
      read_cycle(base);
      effective_addr = static_cast<uint8_t>(base + (M == Zpx ? x : y));
      break;
    }
    case Abs: effective_addr = fetch_pc_word(); break;
    case Abx: address_indexed_abs(x); break;
    case Aby: address_indexed_abs(y); break;
    case Ind: {
      // The pointer's high byte comes from the same page: ($10FF) reads $10FF and $1000.
      uint16_t ptr = fetch_pc_word();
      uint8_t lo = read_cycle(ptr);
      uint8_t hi = read_cycle(static_cast<uint16_t>((ptr & 0xFF00) | ((ptr + 1) & 0xFF)));
      effective_addr = static_cast<uint16_t>(hi << 8 | lo);
      break;
    }
    case Izx: {
      uint8_t z = fetch_pc();
      read_cycle(z);
      // Both the indexed pointer and its second byte wrap within page zero.
      uint8_t q = static_cast<uint8_t>(z + x);
      uint8_t lo = read_cycle(q);
      uint8_t hi = read_cycle(static_cast<uint8_t>(q + 1));
      effective_addr = static_cast<uint16_t>(hi << 8 | lo);
      break;
    }
    case Izy: address_izy(); break;
  }
}

template <class BusT>
template <AddressingMode M>
inline uint8_t BasicCpu<BusT>::operand_value() {
  if constexpr (operand_in_instruction(M)) {
    return operand;
  } else {
    // The read waits until an operation asks for the value, so address_operand itself never reads
    // effective_addr on purpose and a pure store can avoid that read's side effects.
    return read_cycle(effective_addr);
  }
}

// Stores and read-modify-writes on abx / aby always spend the page-crossing cycle, reading the
// uncorrected address whether or not the page was crossed.
template <class BusT>
template <AddressingMode M>
inline void BasicCpu<BusT>::forced_dummy_read() {
  if constexpr (is_absolute_indexed(M)) {
    // On a page crossing address_indexed_abs has already made this read; repeating it would cost
    // an extra cycle.
    if (page_crossed) return;
    read_cycle(uncorrected_addr);
    page_crossed = true;
  }
}

#include "cpu/cpu_ops_impl.h"
