#include "mapper/bandai_fcg.h"

#include "mapper/two_bit_mirroring.h"

namespace {

void set_low_byte(uint16_t& word, uint8_t value) {
  word = uint16_t((word & 0xFF00) | value);
}
void set_high_byte(uint16_t& word, uint8_t value) {
  word = uint16_t((word & 0x00FF) | (value << 8));
}

// Mapper 159 has an X24C01. On 16, submapper 4 (FCG-1/2) has none, submapper 5 a 24C02 when the
// header gives it 256 bytes of non-volatile memory, and an unknown chip is taken for a 24C02.
SerialEeprom::Chip eeprom_chip(const CartHeader& h) {
  if (h.mapper == 159) return SerialEeprom::Chip::X24C01;
  if (h.mapper != 16 || h.submapper == 4) return SerialEeprom::Chip::None;
  if (h.submapper == 5 && h.eeprom_size != 256) return SerialEeprom::Chip::None;
  return SerialEeprom::Chip::C24C02;
}

}  // namespace

BandaiFCG::BandaiFCG(const CartHeader& header, MemConfig& cfg)
    : submapper(header.submapper),
      fcg_block(header.mapper == 16 && header.submapper != kLz93d50Only),
      prg_ram_board(header.mapper == 153) {
  eeprom_bus.chip = eeprom_chip(header);
  if (eeprom_bus.chip != SerialEeprom::Chip::None) eeprom.fill(0xFF);  // an erased chip
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  set_prg_pages(cfg);
  // Mapper 153's 8 KB CHR-RAM is not banked: its CHR outputs carry PRG A18.
  if (!prg_ram_board) cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

// Mapper 153's fixed page is the last bank of the selected 256 KB half.
void BandaiFCG::set_prg_pages(MemConfig& cfg) const {
  if (!prg_ram_board) {
    cfg.prg.set_page(0, prg_select);
    cfg.prg.set_page(1, cfg.prg.banks_count - 1);
    return;
  }
  const uint64_t half = prg_a18_bits != 0 ? 16 : 0;
  cfg.prg.set_page(0, half | prg_select);
  cfg.prg.set_page(1, half | 15);
}

CpuTarget BandaiFCG::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr < 0x6000) return CpuTarget::none();
  if (prg_ram_board) return CpuTarget::sram(sram_enabled, cfg.sram.translate(addr));
  // With an EEPROM the board answers reads itself (cpu_read), writes reach cpu_write.
  if (eeprom_bus.chip != SerialEeprom::Chip::None) return CpuTarget::none();
  // Sent to PRG-ROM so that writes reach the register block.
  return CpuTarget::prg(addr);
}

// Bit 4 is the EEPROM's data line; the other bits are open bus, which the board cannot see.
uint8_t BandaiFCG::cpu_read(uint16_t addr) {
  if (addr < 0x6000) return 0xFF;
  return eeprom_bus.output ? 0xFF : 0xEF;
}

void BandaiFCG::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0x6000) write(cfg, addr, value);
}

// The FCG-1/2 at $6000 loads the counter directly; the LZ93D50 at $8000 loads a latch that $800A
// copies into the counter.
void BandaiFCG::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const bool at_6000 = addr < 0x8000;
  if (at_6000 && !fcg_block) return;
  // The LZ93D50 decodes A3-A0 only; the FCG-1/2 block sits at $6000-$600F.
  const uint16_t reg = at_6000 ? uint16_t(addr - 0x6000) : uint16_t(addr & 0x000F);
  uint16_t& counter_or_latch = at_6000 ? irq_count : irq_latch;
  switch (reg) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7:
      if (!prg_ram_board) {
        cfg.chr.set_page(reg, value);
        break;
      }
      prg_a18_bits = uint8_t((prg_a18_bits & ~(1 << reg)) | ((value & 1) << reg));
      set_prg_pages(cfg);
      break;
    case 0x8:
      prg_select = value & 0x0F;
      set_prg_pages(cfg);
      break;
    case 0x9: cfg.ciram.set_mirroring(two_bit_mirroring(value)); break;
    case 0xA:
      irq_enabled = value & 0x01;
      irq_requested.clear();
      if (!at_6000) irq_count = irq_latch;
      break;
    case 0xB: set_low_byte(counter_or_latch, value); break;
    case 0xC: set_high_byte(counter_or_latch, value); break;
    case 0xD:
      if (prg_ram_board) {
        sram_enabled = value & 0x20;
      } else if (!at_6000) {
        eeprom_bus.drive(eeprom, value & 0x20, value & 0x40);
      }
      break;
    default: break;  // above the block
  }
}
