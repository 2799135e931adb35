#include "nsf/nsf_driver.h"

#include <cstddef>

namespace {

constexpr uint8_t lo(uint16_t v) {
  return uint8_t(v & 0xFF);
}
constexpr uint8_t hi(uint16_t v) {
  return uint8_t(v >> 8);
}

// Writes 6502 code into the page, with labels and one pending forward branch at a time.
struct Assembler {
  std::array<uint8_t, kNsfDriverBytes> page{};
  size_t at = 0;

  uint16_t here() const { return uint16_t(kNsfDriverBase + at); }
  // Code reaching into the vectors is cut off there (a test checks it never does).
  void op(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
      if (at < page.size()) page[at++] = b;
    }
  }
  void abs(uint8_t opcode, uint16_t addr) { op({opcode, lo(addr), hi(addr)}); }
  // A branch back to `target`.
  void branch_back(uint8_t opcode, uint16_t target) {
    op({opcode, uint8_t(target - (here() + 2))});
  }
  // A branch forward; its offset is filled in by land().
  size_t branch_forward(uint8_t opcode) {
    op({opcode, 0});
    return at - 1;
  }
  void land(size_t offset_byte) { page[offset_byte] = uint8_t(at - (offset_byte + 1)); }
};

// Opcodes used.
constexpr uint8_t SEI = 0x78, CLD = 0xD8, TXS = 0x9A, TYA = 0x98, TXA = 0x8A, TAY = 0xA8,
                  TAX = 0xAA, PHA = 0x48, PLA = 0x68, RTI = 0x40, INX = 0xE8, DEX = 0xCA,
                  LDA_I = 0xA9, LDX_I = 0xA2, LDY_I = 0xA0, STA_A = 0x8D, STA_AX = 0x9D,
                  LDA_A = 0xAD, LDX_A = 0xAE, BIT_A = 0x2C, JSR = 0x20, JMP = 0x4C, BNE = 0xD0,
                  BPL = 0x10, BMI = 0x30;

void write_reset(Assembler& a, uint16_t irq_handler) {
  a.op({SEI, CLD, LDX_I, 0xFF, TXS});
  // Work RAM and $6000-$7FFF, a store per page in one loop: about 52,000 cycles.
  a.op({LDA_I, 0x00, TAX});
  const uint16_t clear = a.here();
  for (uint16_t page = 0; page < 0x0800; page += 0x100) a.abs(STA_AX, page);
  for (uint16_t page = 0x6000; page < 0x8000; page += 0x100) a.abs(STA_AX, page);
  a.op({INX});
  a.branch_back(BNE, clear);
  a.op({LDX_I, 0x13});
  const uint16_t clear_apu = a.here();
  a.abs(STA_AX, 0x4000);
  a.op({DEX});
  a.branch_back(BPL, clear_apu);
  a.op({LDA_I, 0x0F});
  a.abs(STA_A, 0x4015);
  a.op({LDA_I, 0x40});
  a.abs(STA_A, 0x4017);
  // RAM only for tunes with the IRQ timer; the board drops the writes otherwise. Before the
  // restart, which resets the sound chips these writes may reach.
  a.op({LDA_I, lo(irq_handler)});
  a.abs(STA_A, 0xFFFE);
  a.op({LDA_I, hi(irq_handler)});
  a.abs(STA_A, 0xFFFF);
  a.abs(STA_A, nsf_reg::kStart);
}

void write_init_call(Assembler& a, uint16_t init, uint8_t y) {
  a.abs(LDA_A, nsf_reg::kSong);
  a.abs(LDX_A, nsf_reg::kRegion);
  a.op({LDY_I, y});
  a.abs(JSR, init);
}

}  // namespace

std::array<uint8_t, kNsfDriverBytes> build_nsf_driver(uint16_t init, uint16_t play) {
  Assembler a;
  // The interrupt handlers first, so the reset code knows their addresses.
  const uint16_t nmi = a.here();
  a.op({PHA});
  a.abs(BIT_A, nsf_reg::kNmiIsPlay);
  const size_t not_play = a.branch_forward(BPL);
  a.op({TXA, PHA, TYA, PHA});
  a.abs(JSR, play);
  a.abs(STA_A, nsf_reg::kPlayReturned);
  a.op({PLA, TAY, PLA, TAX});
  a.land(not_play);
  a.op({PLA});
  const uint16_t irq = a.here();
  a.op({RTI});

  const uint16_t reset = a.here();
  write_reset(a, irq);
  write_init_call(a, init, 0x00);
  a.abs(STA_A, nsf_reg::kInitReturned);
  a.abs(BIT_A, nsf_reg::kMode);
  const size_t to_second_init = a.branch_forward(BMI);
  const uint16_t poll = a.here();
  a.abs(BIT_A, nsf_reg::kPlayDue);
  a.branch_back(BPL, poll);
  a.abs(JSR, play);
  a.abs(JMP, poll);
  a.land(to_second_init);
  write_init_call(a, init, 0x80);
  const uint16_t idle = a.here();
  a.abs(JMP, idle);

  // The vectors: NMI, reset, IRQ.
  a.at = kNsfDriverBytes - 6;
  a.op({lo(nmi), hi(nmi), lo(reset), hi(reset), lo(irq), hi(irq)});
  return a.page;
}
