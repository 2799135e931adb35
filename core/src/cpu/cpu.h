#pragma once
// The console's 6502 core (2A03 form: NMOS instruction set, no decimal arithmetic), and the
// console record itself: it owns the bus and everything behind it.
//
// Bus contract. BasicCpu<BusT> needs exactly these operations of its bus:
//   uint8_t read<A>(uint16_t addr)       the memory map, read side; takes no time by itself
//   void write<A>(uint16_t addr, uint8_t v)  the memory map, write side; takes no time by itself
//                                        (A = Accuracy::Hardware: with open bus, the value
//                                        left on the data bus)
//   void read_discarded(uint16_t addr)   hardware rules: a read whose byte is thrown away (the
//                                        next access drives the bus); takes no time by itself
//   Accuracy accuracy()                  which rules the step follows, looked at once per step
//   void tick()                          one machine cycle (PPU dots, APU, board); does not touch
//                                        the CPU's `cycles`
//   bool dma_step()                      called first in every step; true if a DMC fetch or a
//                                        sprite-DMA byte used the step (DMA ticks on its own)
//   bool take_nmi()                      the two-stage NMI latch work of every non-DMA step;
//                                        true if an NMI is to be entered now
//   bool take_seen_nmi()                 hardware rules: true (and the NMI taken) if one is
//                                        pending that the CPU's edge detector has seen by now,
//                                        i.e. raised before the last cycle (+ one dot)
//   bool irq_level()                     board IRQ OR APU frame IRQ OR DMC IRQ
//   bool irq_line_seen()                 hardware rules: the line as the poll before the last
//                                        cycle's access saw it
// Every access the CPU makes, and every internal cycle, is followed by exactly one `cycles`
// increment and one tick(), in BasicCpu::end_cycle and nowhere else; instruction code never
// counts cycles, so the machine sees each access on the cycle where it happens.
//
// The member functions live in cpu/cpu_impl.h. A .cpp includes it and instantiates the template
// once per bus type (`template class BasicCpu<Bus>;`), so the instruction code is compiled once
// and the bus calls inline into it.
#include <array>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <utility>

#include "common/accuracy.h"
#include "cpu/decode.h"
#include "cpu/idle_loop.h"

template <class B>
concept CpuBus = requires(B b, uint16_t addr, uint8_t value) {
  { b.read(addr) } -> std::same_as<uint8_t>;
  { b.template read<Accuracy::Hardware>(addr) } -> std::same_as<uint8_t>;
  b.read_discarded(addr);
  b.write(addr, value);
  b.template write<Accuracy::Hardware>(addr, value);
  { b.accuracy() } -> std::same_as<Accuracy>;
  b.tick();
  { b.dma_step() } -> std::same_as<bool>;
  { b.take_nmi() } -> std::same_as<bool>;
  { b.take_seen_nmi() } -> std::same_as<bool>;
  { b.irq_level() } -> std::same_as<bool>;
  { b.irq_line_seen() } -> std::same_as<bool>;
};

// Status register bits.
namespace flag {
inline constexpr uint8_t kCarry = 0x01;
inline constexpr uint8_t kZero = 0x02;
inline constexpr uint8_t kInterrupt = 0x04;
inline constexpr uint8_t kDecimal = 0x08;  // kept and restored, never used by arithmetic
inline constexpr uint8_t kBreak = 0x10;    // exists only in pushed copies
inline constexpr uint8_t kUnused = 0x20;   // reads as 1 in pushed copies and after a pull
inline constexpr uint8_t kOverflow = 0x40;
inline constexpr uint8_t kNegative = 0x80;
}  // namespace flag

enum class StepResult : uint8_t { Ok, Jammed };

inline constexpr std::string_view kJamMessage = "System jammed! (reached JAM instruction)";

template <class BusT>
class BasicCpu {
 public:
  // Saved fields, in save-state order.
  uint16_t pc = 0xFFFC;
  uint8_t sp = 0xFD;
  uint8_t p = 0x34;
  uint8_t a = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint64_t cycles = 0;  // CPU cycles of instructions and interrupt entries; DMA not counted
  bool jammed = false;
  BusT bus;

  // Per-instruction working fields, not saved; every step sets them before use.
  uint16_t effective_addr = 0;
  uint16_t uncorrected_addr = 0;  // indexed modes: base high byte with the indexed low byte
  bool page_crossed = false;      // the page-crossing dummy read was made in this instruction
  uint8_t operand = 0;            // immediate / relative byte, copy of `a` in acc mode, RMW result

  template <class V>
  void fields(V& v) {
    v("pc", pc);
    v("sp", sp);
    v("p", p);
    v("a", a);
    v("x", x);
    v("y", y);
    v("cycles", cycles);
    v("jammed", jammed);
    v("bus", bus);
  }

  BasicCpu() = default;
  explicit BasicCpu(BusT b) : bus(std::move(b)) {}

  // One step: a DMA unit, or (an interrupt entry and) one instruction. A jammed CPU does
  // nothing and keeps answering Jammed.
  StepResult step();
  // Power-up register values; then the reset vector with two read cycles if the cartridge has
  // PRG-ROM to read it from.
  void power_up(bool read_reset_vector);
  // The CPU's share of the console reset: vector, sp - 3, I set; a, x, y and other flags kept.
  void reset();

 protected:
  // While set, a loop that repeats without effect hands its ticks to the bus at once (see
  // IdleLoopWatch). Off for single steps and traced runs, which must see every instruction.
  bool skip_idle_loops_ = false;
  IdleLoopWatch idle_watch_;

 private:
  static_assert(CpuBus<BusT>, "BasicCpu needs the bus operations listed at the top of cpu.h");

  // Hardware rules only: what the interrupt poll of the next step takes from the instruction
  // just run. Not saved; a state loaded between two steps polls with the I flag it holds.
  struct PollCarry {
    bool skip = false;       // BRK: the handler's first instruction runs before any poll
    bool i_delayed = false;  // CLI, SEI, PLP: the poll came before the I flag changed
    uint8_t i_before = 0;    // the I flag the delayed poll saw
  };
  PollCarry poll_carry_;

  // Every member below that makes bus cycles takes the rules as a template argument kA, so that
  // each rule set is compiled into its own opcode routines and the choice costs one test a step.
  template <Accuracy kA>
  StepResult step_as();
  template <Accuracy kA>
  [[gnu::always_inline]] bool poll_interrupts();

  // Called where control goes back (JMP, a taken backward branch).
  [[gnu::always_inline]] void note_loop_back();

  [[gnu::always_inline]] void end_cycle();
  template <Accuracy kA>
  [[gnu::always_inline]] uint8_t read_cycle(uint16_t addr);
  template <Accuracy kA>
  [[gnu::always_inline]] void write_cycle(uint16_t addr, uint8_t value);
  void internal_cycle() { end_cycle(); }
  // An internal cycle: none under the default rules; the hardware reads `addr` and discards the
  // byte.
  template <Accuracy kA>
  [[gnu::always_inline]] void idle_read(uint16_t addr);
  template <Accuracy kA>
  [[gnu::always_inline]] uint8_t fetch_pc();
  template <Accuracy kA>
  [[gnu::always_inline]] uint16_t fetch_pc_word();
  template <Accuracy kA>
  uint16_t read_vector(uint16_t addr);

  template <Accuracy kA>
  [[gnu::always_inline]] void push(uint8_t value);
  template <Accuracy kA>
  [[gnu::always_inline]] uint8_t pull();
  template <Accuracy kA>
  void enter_interrupt(uint16_t vector);
  // Hardware rules: an NMI seen by the time the vector is read takes the vector over.
  template <Accuracy kA>
  uint16_t interrupt_vector(uint16_t vector);

  // Each opcode is its addressing mode and its operation, both known at compile time: one
  // instantiation per opcode and rule set, reached through a table indexed by the opcode byte.
  template <uint8_t kOpcode, Accuracy kA>
  StepResult run_opcode();
  using OpcodeRoutine = StepResult (BasicCpu::*)();
  template <Accuracy kA, std::size_t... kOpcodes>
  static constexpr std::array<OpcodeRoutine, 256> make_opcode_routines(
      std::index_sequence<kOpcodes...>) {
    return {&BasicCpu::template run_opcode<uint8_t(kOpcodes), kA>...};
  }
  static const std::array<OpcodeRoutine, 256> kDefaultRoutines;
  static const std::array<OpcodeRoutine, 256> kHardwareRoutines;

  template <AddressingMode M, Accuracy kA>
  [[gnu::always_inline]] void address_operand();
  template <Accuracy kA>
  [[gnu::always_inline]] void address_indexed_abs(uint8_t index);
  template <Accuracy kA>
  [[gnu::always_inline]] void address_izy();
  template <AddressingMode M, Accuracy kA>
  [[gnu::always_inline]] uint8_t operand_value();
  template <AddressingMode M, Accuracy kA>
  [[gnu::always_inline]] void forced_dummy_read();
  template <Accuracy kA>
  [[gnu::always_inline]] void fix_up_read();

  template <Operation O, AddressingMode M, Accuracy kA>
  [[gnu::always_inline]] StepResult execute();
  void set_flag(uint8_t mask, bool on) { p = static_cast<uint8_t>(on ? (p | mask) : (p & ~mask)); }
  void set_nz(uint8_t value);
  void compare(uint8_t reg, uint8_t value);
  void adc(uint8_t value);
  uint8_t asl(uint8_t v);
  uint8_t lsr(uint8_t v);
  uint8_t rol(uint8_t v);
  uint8_t ror(uint8_t v);
  template <AddressingMode M, Accuracy kA, class F>
  uint8_t modify(F op);
  // The value a combined read-modify-write's second half works on.
  template <AddressingMode M, Accuracy kA>
  uint8_t modified_operand();
  template <AddressingMode M, Accuracy kA>
  void store(uint8_t value);
  template <Accuracy kA>
  void store_high_anded(uint8_t value);
  template <Accuracy kA>
  void branch(bool taken);
  void bit(uint8_t value);
  void arr(uint8_t value);
  void sbx(uint8_t value);
  void las(uint8_t value);
  template <Accuracy kA>
  void jsr();
  template <Accuracy kA>
  void rts();
  template <Accuracy kA>
  void rti();
  template <Accuracy kA>
  void brk();
  void set_pulled_p(uint8_t value);
};
