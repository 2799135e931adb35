#include "mapper/sunsoft4.h"

#include "mapper/two_bit_mirroring.h"

Sunsoft4::Sunsoft4(const CartHeader& header, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(4, cfg.chr.data_size, 0x800, 0);
  // The cartridge's nametable window is still the one the header arranged.
  vram_ciram_banks = cfg.ciram;
  vram_chrrom_banks = Banking::create(4, cfg.chr.data_size, 0x400, 0x2000);
  mirroring = header.mirroring;
}

void Sunsoft4::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (addr & 0xF000) {
    case 0x8000:
    case 0x9000:
    case 0xA000:
    case 0xB000: cfg.chr.set_page((addr >> 12) & 3, value); break;
    case 0xC000:
      nametbl0 = value | 0x80;
      apply_nametables(cfg);
      break;
    case 0xD000:
      nametbl1 = value | 0x80;
      apply_nametables(cfg);
      break;
    case 0xE000:
      mirroring = two_bit_mirroring(value);
      vram_ciram_banks.set_mirroring(mirroring);
      chrrom_nametbls = value & 0x10;
      apply_nametables(cfg);
      break;
    case 0xF000:
      cfg.prg.set_page(0, value & 0x0F);
      sram_enabled = value & 0x10;
      break;
    default: break;
  }
}

// The mirroring bits choose which of the two ROM banks each nametable quadrant shows, so a change
// of either bank or of the mirroring rearranges the ROM pages. Then the active source becomes the
// cartridge's nametable window.
void Sunsoft4::apply_nametables(MemConfig& cfg) {
  // Per quadrant, whether it shows nametbl1: horizontal, vertical, one-screen A, one-screen B.
  static constexpr bool kSecondBank[4][4] = {
      {false, false, true, true},
      {false, true, false, true},
      {false, false, false, false},
      {true, true, true, true},
  };
  const auto mode = static_cast<unsigned>(mirroring);
  if (mode < 4) {  // four-screen, which only the header can give, keeps the pages
    for (uint64_t page = 0; page < 4; ++page)
      vram_chrrom_banks.set_page(page, kSecondBank[mode][page] ? nametbl1 : nametbl0);
  }
  // Both windows have four pages, so the copy reuses the vector's storage.
  cfg.ciram = chrrom_nametbls ? vram_chrrom_banks : vram_ciram_banks;
}

CpuTarget Sunsoft4::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr >= 0x6000) return CpuTarget::sram(sram_enabled, cfg.sram.translate(addr));
  return CpuTarget::none();
}

PpuTarget Sunsoft4::map_ppu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr < 0x2000) return PpuTarget::chr(cfg.chr.translate(addr));
  if (chrrom_nametbls) return PpuTarget::chr(vram_chrrom_banks.translate(addr));
  return PpuTarget::ciram(cfg.ciram.translate(addr));
}

void Sunsoft4::validate(StateCheck& check) const {
  check.record("vram_ciram_banks", vram_ciram_banks, 0x2000, 0x1000);
  check.record("vram_chrrom_banks", vram_chrrom_banks, 0x2000, 0x1000);
}
