/*
 * Decodes CPU writes into bank, PRG-RAM, mirroring and IRQ registers. A bank write merges one
 * nibble into the stored byte and sets the page at once, so between the two writes of a pair the
 * page shows a mix of old and new nibbles. The IRQ registers only load state here; run_irq_counter
 * does the counting and raises the request.
 */
#include "mapper/jaleco_ss88006.h"

JalecoSS88006::JalecoSS88006(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  // No register reaches page 3, so the last bank stays at $E000.
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

// The write-enable bit has the opposite sense to the MMC3's: set, writes are allowed.
CpuTarget JalecoSS88006::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr >= 0x6000) {
    return CpuTarget::sram(sram_enabled, cfg.sram.translate(addr), sram_writable);
  }
  return CpuTarget::none();
}

void JalecoSS88006::write_nibble(uint8_t& bank, uint16_t addr, uint8_t value) {
  if (addr & 1) {
    bank = uint8_t((bank & 0x0F) | ((value & 0x0F) << 4));
  } else {
    bank = uint8_t((bank & 0xF0) | (value & 0x0F));
  }
}

void JalecoSS88006::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const uint16_t reg = addr & 0xF003;
  const uint16_t block = reg & 0xF000;
  if (block == 0x8000 || reg == 0x9000 || reg == 0x9001) {
    const uint64_t page = block == 0x8000 ? (reg >> 1) & 1 : 2;
    write_nibble(prg_banks[page], reg, value);
    cfg.prg.set_page(page, prg_banks[page]);
    return;
  }
  if (block >= 0xA000 && block <= 0xD000) {
    // The shift leaves bit 0 clear for the address bit: $B002 gives 2 | 1, page 3 at PPU $0C00.
    const uint64_t page = uint64_t((block - 0xA000) >> 11) | ((reg >> 1) & 1);
    write_nibble(chr_banks[page], reg, value);
    cfg.chr.set_page(page, chr_banks[page]);
    return;
  }
  switch (reg) {
    case 0x9002:
      sram_enabled = value & 0x01;
      sram_writable = value & 0x02;
      break;
    case 0xE000:
    case 0xE001:
    case 0xE002:
    case 0xE003: {
      // $E002 gives shift 8 and replaces bits 11-8; the running count keeps its value until $F000.
      const int shift = (reg & 3) * 4;
      irq_reload = uint16_t((irq_reload & ~(0xF << shift)) | ((value & 0x0F) << shift));
      break;
    }
    case 0xF000:
      // All 16 bits load, including those a narrower counting mask holds still.
      irq_count = irq_reload;
      irq_requested.clear();
      break;
    case 0xF001:
      irq_control = value & 0x0F;
      irq_requested.clear();
      break;
    case 0xF002: {
      constexpr Mirroring kModes[4] = {Mirroring::Horizontal, Mirroring::Vertical,
                                       Mirroring::SingleScreenA, Mirroring::SingleScreenB};
      cfg.ciram.set_mirroring(kModes[value & 3]);
      break;
    }
    default: break;  // $9003, and the speech chip at $F003
  }
}
