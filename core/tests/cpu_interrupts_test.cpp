// Interrupt entry, the polling rules, DMA steps, JAM, power-up, reset and the saved fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu_test_bus.h"

namespace {

constexpr uint8_t kNop = 0xEA;

// Handlers: NMI at $0500, IRQ at $0600, both starting with NOP.
std::unique_ptr<TestCpu> cpu_with_handlers(std::initializer_list<uint8_t> code) {
  // Filling in the vectors after power-up is early enough, since the CPU reads them at interrupt
  // entry.
  auto cpu = cpu_with_program(0x0200, code);
  auto& mem = cpu->bus.mem;
  mem[0xFFFA] = 0x00;
  mem[0xFFFB] = 0x05;
  mem[0xFFFE] = 0x00;
  mem[0xFFFF] = 0x06;
  mem[0x0500] = kNop;
  mem[0x0600] = kNop;
  return cpu;
}

TEST(CpuInterrupts, nmi_entry_pushes_pc_and_p_with_b_clear_then_runs_the_handler) {
  auto cpu = cpu_with_handlers({kNop});
  // The pushed copy is E3: C3 with bit 5 added and B left clear.
  cpu->p = 0xC3;  // N V Z C, I clear, bit 5 clear
  // Setting nmi_requested directly skips the nmi_tmp stage, so the entry happens on the very next
  // step.
  cpu->bus.nmi_requested.set();
  EXPECT_EQ(cpu->step(), StepResult::Ok);
  // Two internal cycles (ticks 0 and 1), three pushes, the vector, then the handler's NOP.
  EXPECT_EQ(cpu->bus.log,
            (std::vector<BusAccess>{wr(0x1FD, 0x02, 2), wr(0x1FC, 0x00, 3), wr(0x1FB, 0xE3, 4),
                                    rd(0xFFFA, 0x00, 5), rd(0xFFFB, 0x05, 6), rd(0x0500, kNop, 7),
                                    rd(0x0501, 0x00, 8)}));
  // Seven cycles of entry plus two for the handler's NOP, all in one step.
  EXPECT_EQ(cpu->cycles, 9u);
  EXPECT_EQ(cpu->pc, 0x0501);
  EXPECT_EQ(cpu->sp, 0xFA);
  EXPECT_TRUE(cpu->p & flag::kInterrupt);
  EXPECT_EQ(cpu->bus.irq_polls, 0) << "IRQ is not looked at while an NMI is entered";
}

TEST(CpuInterrupts, irq_is_polled_every_step_but_masked_by_i) {
  auto cpu = cpu_with_handlers({kNop, kNop});
  cpu->p = 0x24;
  cpu->bus.irq = true;
  cpu->step();
  EXPECT_EQ(cpu->pc, 0x0201);
  EXPECT_EQ(cpu->bus.irq_polls, 1);
  cpu->p = 0x20;
  cpu->step();
  EXPECT_EQ(cpu->pc, 0x0601) << "entered, then the handler's first instruction";
  EXPECT_EQ(cpu->bus.mem[0x1FB], 0x20) << "IRQ pushes B clear";
  // One poll for each of the two steps: the handler's first instruction runs in the entering step
  // without another poll.
  EXPECT_EQ(cpu->bus.irq_polls, 2);
}

TEST(CpuInterrupts, irq_after_cli_is_taken_before_the_next_instruction) {
  auto cpu = cpu_with_handlers({0x58, kNop});  // CLI; NOP
  cpu->p = 0x24;
  cpu->bus.irq = true;
  cpu->step();  // CLI: the poll at its start still saw I set
  EXPECT_EQ(cpu->pc, 0x0201);
  cpu->step();
  EXPECT_EQ(cpu->pc, 0x0601);
  // The pushed return address is the NOP after CLI, which has not run.
  EXPECT_EQ(cpu->bus.mem[0x1FD], 0x02);
  // The return address is $0201, high byte pushed first.
  EXPECT_EQ(cpu->bus.mem[0x1FC], 0x01);
}

// take_nmi returns the old nmi_requested and only then moves nmi_tmp into it, so a fresh NMI needs
// one normal step to move and a second to be entered. A DMA step never reaches take_nmi: with two
// pending, two DMA steps and one NOP pass, which gives the 3 in the table.
TEST(CpuInterrupts, nmi_moves_through_the_latch_one_non_dma_step_at_a_time) {
  struct Case {
    std::string name;
    int dma_steps;
    int steps_before_entry;  // steps that pass without entering the NMI
  };
  const std::vector<Case> cases = {{"no DMA", 0, 1}, {"two DMA steps in between", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_with_handlers({kNop, kNop, kNop, kNop, kNop});
    cpu->bus.nmi_tmp.set();  // raised by the PPU during the previous step
    cpu->bus.dma_steps_pending = c.dma_steps;
    for (int i = 0; i < c.steps_before_entry; ++i) {
      cpu->step();
      // An entered NMI also runs the handler's NOP, so $0501 rather than $0500 marks the entry.
      EXPECT_NE(cpu->pc, 0x0501) << "entered too early, step " << i;
    }
    cpu->step();
    EXPECT_EQ(cpu->pc, 0x0501);
  }
}

// Hardware rules: the poll is in the last cycle, before its access; an NMI raised in that cycle
// is seen one instruction later, one raised in the cycle before is entered after this one.
TEST(CpuInterrupts, hardware_rules_enter_an_nmi_raised_before_the_last_cycle_at_once) {
  struct Case {
    std::string name;
    uint64_t raise_tick;     // NOP, NOP, ...: the first NOP spends ticks 1 and 2
    int steps_before_entry;  // steps that pass without entering the NMI
  };
  const std::vector<Case> cases = {{"raised in the first NOP's first cycle", 1, 1},
                                   {"raised in its last cycle", 2, 2},
                                   {"raised in the second NOP's first cycle", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_with_handlers({kNop, kNop, kNop, kNop});
    cpu->bus.mode = Accuracy::Hardware;
    cpu->bus.nmi_at_tick = c.raise_tick;
    for (int i = 0; i < c.steps_before_entry; ++i) {
      cpu->step();
      EXPECT_EQ(cpu->bus.nmi_takes, 0) << "entered too early, step " << i;
    }
    cpu->step();
    EXPECT_EQ(cpu->bus.nmi_takes, 1);
    EXPECT_EQ(cpu->pc, 0x0501);
  }
}

TEST(CpuInterrupts, hardware_rules_interrupt_entry_reads_pc_twice) {
  auto cpu = cpu_with_handlers({kNop, kNop});
  cpu->bus.mode = Accuracy::Hardware;
  cpu->bus.nmi_at_tick = 1;  // seen at the end of the first NOP
  cpu->step();
  cpu->bus.log.clear();
  cpu->step();
  EXPECT_EQ(cpu->bus.log, (std::vector<BusAccess>{
                              rd(0x201, kNop, 2), rd(0x201, kNop, 3), wr(0x1FD, 0x02, 4),
                              wr(0x1FC, 0x01, 5), wr(0x1FB, 0x24, 6), rd(0xFFFA, 0x00, 7),
                              rd(0xFFFB, 0x05, 8), rd(0x0500, kNop, 9), rd(0x0501, 0x00, 10)}));
}

TEST(CpuInterrupts, hardware_rules_see_an_irq_raised_in_the_last_cycle_one_instruction_later) {
  struct Case {
    std::string name;
    uint64_t raise_tick;  // NOP, NOP, ...: the first NOP spends ticks 1 and 2
    uint16_t pc_after_two_steps;
  };
  const std::vector<Case> cases = {{"raised in the first NOP's first cycle", 1, 0x0601},
                                   {"raised in its last cycle", 2, 0x0202}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_with_handlers({kNop, kNop, kNop});
    cpu->bus.mode = Accuracy::Hardware;
    cpu->p = 0x20;
    cpu->bus.irq_at_tick = c.raise_tick;
    cpu->step();
    cpu->step();
    EXPECT_EQ(cpu->pc, c.pc_after_two_steps);
  }
}

// CLI, SEI and PLP change I after the poll: the IRQ comes one instruction after CLI, and one
// arriving during SEI is still entered after it.
TEST(CpuInterrupts, hardware_rules_poll_before_cli_and_sei_change_i) {
  for (const Accuracy mode : {Accuracy::Default, Accuracy::Hardware}) {
    SCOPED_TRACE(accuracy_name(mode));
    const bool hw = mode == Accuracy::Hardware;
    auto cli = cpu_with_handlers({0x58, kNop, kNop});  // CLI; NOP; NOP
    cli->bus.mode = mode;
    cli->p = 0x24;
    cli->bus.irq = true;
    cli->step();
    cli->step();
    EXPECT_EQ(cli->pc, hw ? 0x0202 : 0x0601) << "the NOP after CLI runs first on the chip";

    auto sei = cpu_with_handlers({0x78, kNop});  // SEI; NOP
    sei->bus.mode = mode;
    sei->p = 0x20;
    sei->step();
    sei->bus.irq = true;  // raised during SEI
    sei->step();
    EXPECT_EQ(sei->pc, hw ? 0x0601 : 0x0202) << "the chip's poll in SEI saw I clear";
  }
}

// An NMI seen by the time BRK reads its vector takes the vector over; BRK is not followed by a
// poll, so one raised later waits for the handler's first instruction.
TEST(CpuInterrupts, hardware_rules_let_an_nmi_take_over_brk) {
  struct Case {
    std::string name;
    uint64_t raise_tick;  // BRK spends ticks 1-7; its vector is read on ticks 6 and 7
    uint16_t pc_after_brk;
    uint16_t pc_after_next;
  };
  const std::vector<Case> cases = {
      {"raised in BRK's third cycle: the NMI vector", 3, 0x0500, 0x0501},
      {"raised while pushing p: the IRQ vector, then its first instruction, then the NMI", 5,
       0x0600, 0x0601},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cpu = cpu_with_handlers({0x00});
    cpu->bus.mode = Accuracy::Hardware;
    cpu->bus.nmi_at_tick = c.raise_tick;
    cpu->step();
    EXPECT_EQ(cpu->pc, c.pc_after_brk);
    EXPECT_EQ(cpu->bus.mem[0x1FB], 0x34 | flag::kBreak) << "BRK pushed p with B set";
    cpu->step();
    EXPECT_EQ(cpu->pc, c.pc_after_next);
    EXPECT_EQ(cpu->bus.nmi_takes, c.raise_tick == 3 ? 1 : 0);
    cpu->step();
    EXPECT_EQ(cpu->bus.nmi_takes, 1);
  }
}

TEST(CpuInterrupts, dma_step_uses_the_step_without_counting_cycles) {
  auto cpu = cpu_with_handlers({kNop});
  cpu->bus.dma_steps_pending = 1;
  // The IRQ is raised and unmasked, so the zero poll count shows that the DMA step ends before
  // interrupts are looked at.
  cpu->bus.irq = true;
  cpu->p = 0x20;
  EXPECT_EQ(cpu->step(), StepResult::Ok);
  EXPECT_EQ(cpu->pc, 0x0200);
  EXPECT_EQ(cpu->cycles, 0u);
  EXPECT_EQ(cpu->bus.ticks, 2u);
  EXPECT_TRUE(cpu->bus.log.empty());
  EXPECT_EQ(cpu->bus.irq_polls, 0);
}

TEST(CpuInterrupts, jam_stops_the_cpu_for_good) {
  auto cpu = cpu_with_handlers({0x92, kNop});
  EXPECT_EQ(cpu->step(), StepResult::Jammed);
  EXPECT_TRUE(cpu->jammed);
  EXPECT_EQ(cpu->cycles, 2u);
  EXPECT_EQ(cpu->bus.log, (std::vector<BusAccess>{rd(0x200, 0x92, 0), rd(0x201, kNop, 1)}));
  // With both inputs waiting, the second step shows that the jammed check comes before DMA and
  // NMI; otherwise the pending count would fall and ticks would move.
  cpu->bus.dma_steps_pending = 1;
  cpu->bus.nmi_requested.set();
  EXPECT_EQ(cpu->step(), StepResult::Jammed);
  EXPECT_EQ(cpu->bus.ticks, 2u) << "a jammed CPU does not touch the machine";
  EXPECT_EQ(cpu->bus.dma_steps_pending, 1);
  EXPECT_EQ(cpu->bus.log.size(), 2u);
  EXPECT_EQ(kJamMessage, "System jammed! (reached JAM instruction)");
}

TEST(CpuInterrupts, every_jam_opcode_jams) {
  // 82, A2, C2 and E2 are absent from this column because on the 6502 they are immediate-mode
  // instructions.
  for (uint8_t op : {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}) {
    SCOPED_TRACE(+op);
    auto cpu = cpu_with_program(0x0200, {op});
    EXPECT_EQ(cpu->step(), StepResult::Jammed);
  }
}

TEST(CpuPowerUp, reads_the_reset_vector_only_when_told) {
  auto cpu = std::make_unique<TestCpu>();
  cpu->bus.mem[0xFFFC] = 0x34;
  cpu->bus.mem[0xFFFD] = 0x12;
  // Nonzero values make the clearing visible; the OR below is 0 only when all three registers are.
  cpu->a = cpu->x = cpu->y = 9;
  cpu->power_up(true);
  EXPECT_EQ(cpu->pc, 0x1234);
  EXPECT_EQ(cpu->sp, 0xFD);
  EXPECT_EQ(cpu->p, 0x34);
  EXPECT_EQ(cpu->a | cpu->x | cpu->y, 0);
  EXPECT_EQ(cpu->cycles, 2u);
  EXPECT_EQ(cpu->bus.log, (std::vector<BusAccess>{rd(0xFFFC, 0x34, 0), rd(0xFFFD, 0x12, 1)}));

  auto empty = std::make_unique<TestCpu>();
  empty->power_up(false);
  // Without the vector read, pc is left holding the vector's own address and no cycle is spent.
  EXPECT_EQ(empty->pc, 0xFFFC);
  EXPECT_EQ(empty->cycles, 0u);
  EXPECT_TRUE(empty->bus.log.empty());
}

TEST(CpuPowerUp, reset_reloads_pc_lowers_sp_and_sets_i) {
  auto cpu = cpu_with_program(0x0200, {});
  cpu->pc = 0x4444;
  // Reset lowers sp by three without writing to the stack, and the subtraction wraps: 01 - 3 = FE.
  cpu->sp = 0x01;
  cpu->p = 0xC1;
  cpu->a = 1, cpu->x = 2, cpu->y = 3;
  cpu->reset();
  EXPECT_EQ(cpu->pc, 0x0200);
  EXPECT_EQ(cpu->sp, 0xFE);
  EXPECT_EQ(cpu->p, 0xC5);
  // Each register gets its own weight, so the sum also changes if two of them are swapped.
  EXPECT_EQ(cpu->a + cpu->x * 16 + cpu->y * 256, 1 + 2 * 16 + 3 * 256);
  EXPECT_EQ(cpu->cycles, 2u);
}

// A visitor for fields(): the template call accepts each field whatever its type, and the address
// is kept so that the order in memory can be checked too.
struct NameRecorder {
  std::vector<std::string> names;
  std::vector<const void*> addrs;
  template <class T>
  void operator()(const char* name, T& field) {
    names.emplace_back(name);
    addrs.push_back(&field);
  }
};

TEST(CpuRecord, saved_fields_are_listed_in_order_under_their_names) {
  auto cpu = std::make_unique<TestCpu>();
  NameRecorder rec;
  cpu->fields(rec);
  EXPECT_EQ(rec.names,
            (std::vector<std::string>{"pc", "sp", "p", "a", "x", "y", "cycles", "jammed", "bus"}));
  // Addresses must rise from entry to entry, so moving a member without moving its line in
  // fields(), or the reverse, fails here even if the names still match.
  for (size_t i = 1; i < rec.addrs.size(); ++i) {
    EXPECT_LT(rec.addrs[i - 1], rec.addrs[i]) << "declaration order at " << rec.names[i];
  }
}

}  // namespace
