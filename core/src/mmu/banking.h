#pragma once
#include <cstdint>
#include <vector>

#include "cart/cart_header.h"
#include "common/state_check.h"

// One bank window: a fixed address range cut into equal pages, each page showing one aligned bank
// of a cartridge memory. A page entry holds the byte offset of its bank, so a restored state
// shows the same memory without any board logic running.
struct Banking {
  uint64_t data_size = 0;          // bytes of the memory behind the window
  uint64_t bank_size = 0;          // bytes of one page / bank, a power of two
  uint64_t bank_size_shift = 0;    // log2(bank_size)
  uint64_t banks_count = 0;        // whole banks in the memory; 0 if smaller than one bank
  uint64_t banks_count_shift = 0;  // floor(log2(banks_count)), kept and saved only
  uint64_t pages_start = 0;        // first address of the window
  std::vector<uint64_t> bankings;  // byte offset of the bank shown by each page

  static Banking create(uint64_t pages, uint64_t data_size, uint64_t bank_size,
                        uint64_t pages_start);

  // Bank numbers are masked with banks_count - 1 (all ones when there are no whole banks), never
  // reduced by remainder: with 3 banks, bank 3 shows bank 2.
  void set_page(uint64_t page, uint64_t bank) {
    if (page < bankings.size()) bankings[page] = (bank & (banks_count - 1)) << bank_size_shift;
  }
  void swap_pages(uint64_t a, uint64_t b) {
    if (a < bankings.size() && b < bankings.size()) std::swap(bankings[a], bankings[b]);
  }
  // Byte offset for an address inside the window. The offset may lie beyond the memory (a
  // memory smaller than its pages); the access wraps it (see Cart). An address outside the window
  // cannot come from the bus or the PPU; it is answered with page 0 rather than read out of bounds.
  [[gnu::always_inline]] uint64_t translate(uint16_t addr) const {
    uint64_t rel = uint64_t(addr) - pages_start;
    uint64_t page = rel >> bank_size_shift;
    uint64_t base = page < bankings.size() ? bankings[page] : 0;
    return base + (rel & (bank_size - 1));
  }
  // Arranges the four 1 KB nametable pages (only on the ciram window).
  void set_mirroring(Mirroring m);

  // A loaded window must be one the translation can use: a power-of-two page size matching its
  // shift (a shift of 64 or more is undefined), the window's own start, and enough pages to
  // cover its range.
  void validate(StateCheck& check, uint16_t window_start, uint64_t window_bytes) const;

  template <class V>
  void fields(V& v) {
    v("data_size", data_size);
    v("bank_size", bank_size);
    v("bank_size_shift", bank_size_shift);
    v("banks_count", banks_count);
    v("banks_count_shift", banks_count_shift);
    v("pages_start", pages_start);
    v("bankings", bankings);
  }
  friend bool operator==(const Banking&, const Banking&) = default;
};

// The four windows of a cartridge.
struct MemConfig {
  Banking prg;    // PRG-ROM at CPU $8000-$FFFF
  Banking chr;    // CHR-ROM / CHR-RAM at PPU $0000-$1FFF
  Banking sram;   // PRG-RAM at CPU $6000-$7FFF
  Banking ciram;  // nametable RAM at PPU $2000-$2FFF

  // The shape before a board adjusts it: one 32 KB PRG page, one 8 KB CHR page, one 8 KB SRAM
  // page, four 1 KB nametable pages arranged by the header's mirroring.
  static MemConfig from_header(const CartHeader& header);

  void validate(StateCheck& check) const;

  template <class V>
  void fields(V& v) {
    v("prg", prg);
    v("chr", chr);
    v("sram", sram);
    v("ciram", ciram);
  }
  friend bool operator==(const MemConfig&, const MemConfig&) = default;
};
