#include "mapper/vrc1.h"

namespace {

// A CHR bank number is five bits from two registers: bit 4 from $9000, bits 0-3 from $E000 /
// $F000. The board keeps no copy of them: the bank a page shows now is read back from its page
// entry, and only the bits the written register owns are replaced.
void set_chr_bits(Banking& chr, uint64_t page, uint64_t owned_bits, uint64_t bits) {
  if (page >= chr.bankings.size()) return;
  uint64_t bank = chr.bankings[page] >> chr.bank_size_shift;
  chr.set_page(page, (bank & ~owned_bits) | (bits & owned_bits));
}
void set_chr_high_bit(Banking& chr, uint64_t page, bool high) {
  set_chr_bits(chr, page, 0x10, high ? 0x10 : 0);
}
void set_chr_low_bits(Banking& chr, uint64_t page, uint8_t value) {
  set_chr_bits(chr, page, 0x0F, value);
}

}  // namespace

VRC1::VRC1(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
}

void VRC1::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  switch (addr & 0xF000) {
    case 0x8000: cfg.prg.set_page(0, value & 0x0F); break;
    case 0x9000:
      cfg.ciram.set_mirroring((value & 0x01) ? Mirroring::Horizontal : Mirroring::Vertical);
      set_chr_high_bit(cfg.chr, 0, value & 0x02);
      set_chr_high_bit(cfg.chr, 1, value & 0x04);
      break;
    case 0xA000: cfg.prg.set_page(1, value & 0x0F); break;
    case 0xC000: cfg.prg.set_page(2, value & 0x0F); break;
    case 0xE000: set_chr_low_bits(cfg.chr, 0, value); break;
    case 0xF000: set_chr_low_bits(cfg.chr, 1, value); break;
    default: break;  // $B000 and $D000 are not decoded
  }
}
