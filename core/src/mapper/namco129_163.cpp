/*
 * Turns register writes into page selections, counter values and sound port accesses. Writes from
 * $8000 up arrive in write(), which sets PRG banks and enable flags itself and passes $8000-$DFFF
 * to select_ppu_page(). That records in chr_selects what each 1 KB page shows, and map_ppu_addr()
 * consults the record on each PPU access. The registers at $4800-$5FFF go through cpu_read() and
 * cpu_write(), which share irq_value with the counter stepped in the header.
 */
#include "mapper/namco129_163.h"

Namco129_163::Namco129_163(const CartHeader& header, MemConfig& cfg) : submapper(header.submapper) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  // The CHR window spans the nametables too: pages 8-11 are PPU $2000-$2FFF.
  cfg.chr = Banking::create(12, cfg.chr.data_size, 0x400, 0);
}

void Namco129_163::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0x8000) return;
  if (addr < 0xE000) {
    // Registers lie 2 KB apart, so $8000 gives page 0 and $C800 gives page 9.
    select_ppu_page(cfg, uint64_t(addr - 0x8000) >> 11, value);
    return;
  }
  switch (addr & 0xF800) {
    case 0xE000:
      cfg.prg.set_page(0, value & 0x3F);
      apu_enabled = !(value & 0x40);
      break;
    case 0xE800:
      cfg.prg.set_page(1, value & 0x3F);
      chrram0_enabled = !(value & 0x40);
      chrram1_enabled = !(value & 0x80);
      break;
    case 0xF000: cfg.prg.set_page(2, value & 0x3F); break;
    default:
      exram_write_enabled.fill(false);
      sound.write_address(value);
      break;
  }
}

// Values $E0-$FF pick nametable RAM page (value AND 1): always in the nametable pages, and in the
// pattern pages only where $E800 allows it. The CHR window takes the bank either way.
void Namco129_163::select_ppu_page(MemConfig& cfg, uint64_t page, uint8_t value) {
  if (page >= chr_selects.size()) return;
  // The permission is applied when the page is written, so a later $E800 write leaves earlier
  // selections as they are.
  const bool ram_allowed = page >= 8 || (page < 4 ? chrram0_enabled : chrram1_enabled);
  if (value >= 0xE0 && ram_allowed) {
    chr_selects[page] = (value & 1) ? ChrTarget::Ciram1 : ChrTarget::Ciram0;
  } else {
    chr_selects[page] = ChrTarget::Chr;
  }
  cfg.chr.set_page(page, value);
}

uint8_t Namco129_163::cpu_read(uint16_t addr) {
  if (addr >= 0x4800 && addr < 0x5000) return sound.read_data();
  if (addr >= 0x5000 && addr < 0x5800) return uint8_t(irq_value);
  if (addr >= 0x5800 && addr < 0x6000) return uint8_t((irq_enabled ? 0x80 : 0) | (irq_value >> 8));
  return 0xFF;
}

void Namco129_163::cpu_write(MemConfig&, uint16_t addr, uint8_t value) {
  if (addr >= 0x4800 && addr < 0x5000) {
    sound.write_data(value);
  } else if (addr >= 0x5000 && addr < 0x5800) {
    // Only the low byte changes: $1234 written with $56 becomes $1256. The $7F00 mask also keeps
    // the counter within 15 bits.
    irq_value = uint16_t((irq_value & 0x7F00) | value);
    irq_requested.clear();
  } else if (addr >= 0x5800 && addr < 0x6000) {
    irq_value = uint16_t((irq_value & 0x00FF) | ((value & 0x7F) << 8));
    irq_enabled = value & 0x80;
    irq_requested.clear();
  }
}

PpuTarget Namco129_163::map_ppu_addr(MemConfig& cfg, uint16_t addr) {
  const uint64_t page = addr >> 10;
  // Addresses from $3000 up lie past the twelve recorded pages and fall back to the CHR window.
  const ChrTarget target = page < chr_selects.size() ? chr_selects[page] : ChrTarget::Chr;
  switch (target) {
    case ChrTarget::Ciram0: return PpuTarget::ciram(addr & 0x3FF);
    case ChrTarget::Ciram1: return PpuTarget::ciram((addr & 0x3FF) + 0x400);
    case ChrTarget::Chr: break;
  }
  return PpuTarget::chr(cfg.chr.translate(addr));
}
