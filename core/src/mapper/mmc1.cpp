#include "mapper/mmc1.h"

namespace {
// A write arms the lock for two cycles; the cycle of the write itself already counts one down,
// so a write on the very next cycle still finds it set.
constexpr uint8_t kWriteLockCycles = 2;
constexpr uint64_t k256kbPrg = 0x40000;
}  // namespace

MMC1::MMC1(const CartHeader& header, MemConfig& cfg) {
  cfg.prg = Banking::create(2, cfg.prg.data_size, 0x4000, 0x8000);
  cfg.prg.set_page(0, 0);
  // Power-on shows the last bank of the whole ROM, even on a 512 KB board whose first
  // recomputation falls back to the last bank of the lower half.
  cfg.prg.set_page(1, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(2, cfg.chr.data_size, 0x1000, 0);
  cfg.chr.set_page(0, 0);
  cfg.chr.set_page(1, 1);
  cfg.sram = Banking::create(1, prg_ram_bytes(header), 0x2000, 0x6000);

  has_512kb_prg = header.prg_size > k256kbPrg;
  uint64_t half_banks = has_512kb_prg ? header.prg_16kb_banks / 2 : header.prg_16kb_banks;
  prg_last_bank = half_banks - 1;
  prg_mode = PrgMode::FixLastPage;
  chr_mode = ChrMode::Bank8kb;
}

void MMC1::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (write_lock_delay != 0) {
    write_lock_delay = kWriteLockCycles;
    return;
  }
  write_lock_delay = kWriteLockCycles;
  if (value & 0x80) {
    shift_reg = 0;
    shift_writes = 0;
    prg_mode = PrgMode::FixLastPage;
    update_prg(cfg);
    return;
  }
  // Only a damaged save state can hold five or more collected bits; the collected value is then
  // applied as it stands instead of shifting further.
  if (shift_writes < 5) {
    shift_reg = uint8_t(((value & 1) << 4) | (shift_reg >> 1));
    if (++shift_writes < 5) return;
  }
  write_register(cfg, addr, shift_reg & 0x1F);
  shift_reg = 0;
  shift_writes = 0;
}

void MMC1::write_register(MemConfig& cfg, uint16_t addr, uint8_t r) {
  switch (addr & 0xE000) {
    case 0x8000: write_control(cfg, r); break;
    case 0xA000:
      chr_select0 = r;
      last_wrote_chr_select1 = false;
      update_chr(cfg);
      break;
    case 0xC000:
      chr_select1 = r;
      last_wrote_chr_select1 = true;
      update_chr(cfg);
      break;
    default:
      prg_select = r & 0x0F;  // bit 4 does not select PRG
      update_prg(cfg);
      break;
  }
}

void MMC1::write_control(MemConfig& cfg, uint8_t r) {
  static constexpr Mirroring kMirroring[4] = {Mirroring::SingleScreenA, Mirroring::SingleScreenB,
                                              Mirroring::Vertical, Mirroring::Horizontal};
  cfg.ciram.set_mirroring(kMirroring[r & 3]);
  switch ((r >> 2) & 3) {
    case 0:
    case 1: prg_mode = PrgMode::Bank32kb; break;
    case 2: prg_mode = PrgMode::FixFirstPage; break;
    default: prg_mode = PrgMode::FixLastPage; break;
  }
  update_prg(cfg);
  chr_mode = (r & 0x10) ? ChrMode::Bank4kb : ChrMode::Bank8kb;
  update_chr(cfg);
}

void MMC1::update_prg(MemConfig& cfg) {
  uint64_t outer = prg_256kb_bank;
  switch (prg_mode) {
    case PrgMode::Bank32kb:
      cfg.prg.set_page(0, (prg_select & ~uint64_t(1)) | outer);
      cfg.prg.set_page(1, prg_select | 1 | outer);
      break;
    case PrgMode::FixFirstPage:
      cfg.prg.set_page(0, outer);
      cfg.prg.set_page(1, prg_select | outer);
      break;
    case PrgMode::FixLastPage:
      cfg.prg.set_page(0, prg_select | outer);
      cfg.prg.set_page(1, prg_last_bank | outer);
      break;
  }
}

void MMC1::update_chr(MemConfig& cfg) {
  uint64_t outer_select;
  if (chr_mode == ChrMode::Bank4kb) {
    cfg.chr.set_page(0, chr_select0);
    cfg.chr.set_page(1, chr_select1);
    outer_select = last_wrote_chr_select1 ? chr_select1 : chr_select0;
  } else {
    cfg.chr.set_page(0, chr_select0 & ~uint64_t(1));
    cfg.chr.set_page(1, chr_select0 | 1);
    outer_select = chr_select0;
  }

  if (has_512kb_prg) {
    prg_256kb_bank = outer_select & 0x10;
    update_prg(cfg);
  }

  uint64_t sram_bank = 0;
  if (cfg.sram.data_size == 0x4000) {
    sram_bank = (outer_select >> 3) & 1;
  } else if (cfg.sram.data_size == 0x8000) {
    sram_bank = (outer_select >> 2) & 3;
  }
  cfg.sram.set_page(0, sram_bank);
}

void MMC1::validate(StateCheck& check) const {
  check.range("shift_writes", shift_writes, 0, 4);
  check.range("write_lock_delay", write_lock_delay, 0, kWriteLockCycles);
  check.one_of("prg_256kb_bank", prg_256kb_bank, {0, 16});
  check.range("prg_select", prg_select, 0, 15);
  check.range("chr_select0", chr_select0, 0, 31);
  check.range("chr_select1", chr_select1, 0, 31);
}
