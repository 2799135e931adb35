/*
 * Builds bank windows, arranges nametable pages and checks window state. Banking::create leaves
 * every page on bank 0; set_page then masks bank numbers with the stored count, so the count must
 * be settled before pages are chosen. MemConfig applies this to its four windows.
 */
#include "mmu/banking.h"

#include <bit>

Banking Banking::create(uint64_t pages, uint64_t data_size, uint64_t bank_size,
                        uint64_t pages_start) {
  Banking b;
  b.data_size = data_size;
  b.bank_size = bank_size;
  b.bank_size_shift = bank_size ? uint64_t(std::countr_zero(bank_size)) : 0;
  b.banks_count = data_size >> b.bank_size_shift;
  // Rounds down: 3 banks give 1; no banks give 0 instead of wrapping below zero.
  b.banks_count_shift = b.banks_count ? uint64_t(std::bit_width(b.banks_count) - 1) : 0;
  b.pages_start = pages_start;
  b.bankings.assign(pages, 0);
  return b;
}

void Banking::set_mirroring(Mirroring m) {
  static constexpr uint8_t kBanks[5][4] = {
      {0, 0, 1, 1},  // Horizontal
      {0, 1, 0, 1},  // Vertical
      {0, 0, 0, 0},  // SingleScreenA
      {1, 1, 1, 1},  // SingleScreenB
      {0, 1, 2, 3},  // FourScreen
  };
  auto index = static_cast<unsigned>(m);
  if (index >= 5) return;
  for (uint64_t page = 0; page < 4; ++page) set_page(page, kBanks[index][page]);
}

MemConfig MemConfig::from_header(const CartHeader& h) {
  MemConfig cfg;
  cfg.prg = Banking::create(1, h.prg_size, 0x8000, 0x8000);
  cfg.chr = Banking::create(1, h.uses_chr_ram ? h.chr_ram_size : h.chr_size, 0x2000, 0);
  cfg.sram = Banking::create(1, prg_ram_bytes(h), 0x2000, 0x6000);
  // The nametable window always spans 4 KB; the bank count says how much RAM is really there.
  cfg.ciram = Banking::create(4, 4096, 0x400, 0x2000);
  // Must precede set_mirroring: a count of 2 masks banks to 0-1, while four-screen needs 0-3.
  cfg.ciram.banks_count = h.mirroring == Mirroring::FourScreen ? 4 : 2;
  cfg.ciram.banks_count_shift = 2;
  cfg.ciram.set_mirroring(h.mirroring);
  return cfg;
}

void Banking::validate(StateCheck& check, uint16_t window_start, uint64_t window_bytes) const {
  check.range("bank_size_shift", bank_size_shift, 0, 16);
  // An out-of-range shift must stop here, before it is used below.
  if (!check.ok()) return;
  check.one_of("bank_size", bank_size, {uint64_t(1) << bank_size_shift});
  check.one_of("pages_start", pages_start, {window_start});
  // Rounds up, so a window smaller than one bank still needs one page; 0x8000 bytes in 0x2000
  // banks need 4.
  uint64_t pages_needed = (window_bytes + bank_size - 1) >> bank_size_shift;
  check.range("bankings", bankings.size(), pages_needed, 0x10000);
}

void MemConfig::validate(StateCheck& check) const {
  check.record("prg", prg, 0x8000, 0x8000);
  check.record("chr", chr, 0x0000, 0x2000);
  check.record("sram", sram, 0x6000, 0x2000);
  check.record("ciram", ciram, 0x2000, 0x1000);
}
