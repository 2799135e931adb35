#include "mapper/namco175_340.h"

Namco175_340::Namco175_340(const CartHeader& header, MemConfig& cfg) {
  const bool is_175 = header.submapper == 1 || (header.submapper != 2 && header.has_battery);
  chip = is_175 ? Chip::Namco175 : Chip::Namco340;
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

// A disabled RAM reads as nothing on the 175 (some boards are said only to write-protect it; no
// game tells). A 2 KB RAM repeats four times across the 8 KB, as one game's self-test needs.
CpuTarget Namco175_340::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr >= 0x6000 && chip == Chip::Namco175) {
    return CpuTarget::sram(sram_enabled, cfg.sram.translate(addr));
  }
  return CpuTarget::none();
}

void Namco175_340::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  const uint16_t reg = addr & 0xF800;
  if (reg < 0xC000) {
    cfg.chr.set_page((reg - 0x8000) >> 11, value);
    return;
  }
  switch (reg) {
    case 0xC000:
      if (chip == Chip::Namco175) sram_enabled = value & 0x01;
      break;
    case 0xE000:
      cfg.prg.set_page(0, value & 0x3F);
      if (chip == Chip::Namco340) {
        // The order documented from one game's picture (0 one-screen A, 1 vertical, 2 one-screen
        // B, 3 horizontal); another reading swaps 2 and 3. If a 340 game scrolls wrongly, this
        // table is the first suspect.
        constexpr Mirroring kModes[4] = {Mirroring::SingleScreenA, Mirroring::Vertical,
                                         Mirroring::SingleScreenB, Mirroring::Horizontal};
        cfg.ciram.set_mirroring(kModes[value >> 6]);
      }
      break;
    case 0xE800: cfg.prg.set_page(1, value & 0x3F); break;
    case 0xF000: cfg.prg.set_page(2, value & 0x3F); break;
    default: break;  // the 163's nametable and sound registers
  }
}
