#include "mapper/vrc2_4.h"

#include "mapper/two_bit_mirroring.h"

namespace {

// The CPU address bits that drive the chip's select inputs A0 and A1; each input is the OR of
// its bits, since one mapper number covers boards wired either way (VRC4a / VRC4c on 21,
// VRC2b / VRC4e on 23, VRC2c / VRC4b / VRC4d on 25).
struct Wiring {
  uint16_t a0, a1;
};

constexpr Wiring wiring_of(uint16_t mapper) {
  switch (mapper) {
    case 21: return {0x0042, 0x0084};
    case 22: return {0x0002, 0x0001};
    case 23: return {0x0005, 0x000A};
    case 25: return {0x000A, 0x0005};
    default: return {0, 0};
  }
}

}  // namespace

uint16_t VRC2_4::normalize(uint16_t mapper, uint16_t addr) {
  Wiring w = wiring_of(mapper);
  uint16_t reg = ((addr & w.a0) ? 1 : 0) | ((addr & w.a1) ? 2 : 0);
  return uint16_t((addr & 0xF000) | reg);
}

VRC2_4::VRC2_4(const CartHeader& header, MemConfig& cfg) : mapper(header.mapper) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(2, cfg.prg.banks_count - 2);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

void VRC2_4::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  uint16_t reg_addr = normalize(mapper, addr);
  switch (reg_addr) {
    case 0x8000:
    case 0x8001:
    case 0x8002:
    case 0x8003:
      prg_select0 = value & 0x1F;
      update_prg(cfg);
      break;
    case 0x9002:
      sram_ctrl = value & 0x01;
      swap_mode = mapper != 22 && (value & 0x02);
      update_prg(cfg);
      break;
    case 0x9000:
    case 0x9001:
    case 0x9003: cfg.ciram.set_mirroring(two_bit_mirroring(value)); break;
    case 0xA000:
    case 0xA001:
    case 0xA002:
    case 0xA003:
      prg_select1 = value & 0x1F;
      cfg.prg.set_page(1, prg_select1);
      break;
    case 0xF000: irq.latch = uint16_t((irq.latch & 0xF0) | (value & 0x0F)); break;
    case 0xF001: irq.latch = uint16_t((irq.latch & 0x0F) | ((value << 4) & 0xF0)); break;
    case 0xF002: irq.write_control(value); break;
    case 0xF003: irq.acknowledge(); break;
    default: write_chr(cfg, reg_addr, value); break;  // $B000-$E003
  }
}

void VRC2_4::update_prg(MemConfig& cfg) const {
  uint64_t second_last = cfg.prg.banks_count - 2;
  cfg.prg.set_page(swap_mode ? 2 : 0, prg_select0);
  cfg.prg.set_page(swap_mode ? 0 : 2, second_last);
}

// Two registers per CHR page: the even one holds bank bits 0-3, the odd one bits 4-8.
void VRC2_4::write_chr(MemConfig& cfg, uint16_t reg_addr, uint8_t value) {
  unsigned page = ((reg_addr >> 12) - 0xB) * 2 + ((reg_addr >> 1) & 1);
  if (page >= chr_selects.size()) return;
  uint16_t& select = chr_selects[page];
  if (reg_addr & 1) {
    select = uint16_t((select & ~0x01F0) | ((value & 0x1F) << 4));
  } else {
    select = uint16_t((select & ~0x000F) | (value & 0x0F));
  }
  cfg.chr.set_page(page, mapper == 22 ? select >> 1 : select);
}

void VRC2_4::validate(StateCheck& check) const {
  check.one_of("mapper", mapper, {21, 22, 23, 25});
  check.record("irq", irq);
}
