#include "mapper/bandai_fcg.h"

#include "mapper/two_bit_mirroring.h"

namespace {

void set_low_byte(uint16_t& word, uint8_t value) {
  word = uint16_t((word & 0xFF00) | value);
}
void set_high_byte(uint16_t& word, uint8_t value) {
  word = uint16_t((word & 0x00FF) | (value << 8));
}

}  // namespace

BandaiFCG::BandaiFCG(const CartHeader& header, MemConfig& cfg) : submapper(header.submapper) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

CpuTarget BandaiFCG::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  // Sent to PRG-ROM so that writes reach the register block.
  if (addr >= 0x6000) return CpuTarget::prg(addr);
  return CpuTarget::none();
}

// The FCG-1/2 at $6000 loads the counter directly; the LZ93D50 at $8000 loads a latch that $800A
// copies into the counter.
void BandaiFCG::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const bool fcg_block = addr < 0x8000;
  if (fcg_block && submapper == kLz93d50Only) return;
  const uint16_t reg = uint16_t(addr - (fcg_block ? 0x6000 : 0x8000));
  uint16_t& counter_or_latch = fcg_block ? irq_count : irq_latch;
  switch (reg) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7: cfg.chr.set_page(reg, value); break;
    case 0x8: cfg.prg.set_page(0, value & 0x0F); break;
    case 0x9: cfg.ciram.set_mirroring(two_bit_mirroring(value)); break;
    case 0xA:
      irq_enabled = value & 0x01;
      irq_requested.clear();
      if (!fcg_block) irq_count = irq_latch;
      break;
    case 0xB: set_low_byte(counter_or_latch, value); break;
    case 0xC: set_high_byte(counter_or_latch, value); break;
    default: break;  // $x00D (EEPROM) and everything above the block
  }
}
