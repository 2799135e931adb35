#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/result.h"
#include "common/state_check.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

// Reads a cartridge memory at an offset from a window. An offset at or beyond the memory wraps
// modulo its size (a ROM smaller than its window mirrors, as on real boards); an empty memory
// reads 0. No offset a board or a loaded state produces can read outside the array.
[[gnu::always_inline]] inline uint8_t read_wrapped(const std::vector<uint8_t>& mem,
                                                   uint64_t offset) {
  if (offset < mem.size()) [[likely]]
    return mem[offset];
  if (mem.empty()) return 0;
  return mem[offset % mem.size()];
}
// Writes likewise; a write to an empty memory is dropped.
inline void write_wrapped(std::vector<uint8_t>& mem, uint64_t offset, uint8_t value) {
  if (offset < mem.size()) [[likely]] {
    mem[offset] = value;
  } else if (!mem.empty()) {
    mem[offset % mem.size()] = value;
  }
}

// The cartridge: decoded header, its memories, bank windows and board.
struct Cart {
  CartHeader header;
  std::vector<uint8_t> prg;    // PRG-ROM; not saved, moved over from the running console on load
  std::vector<uint8_t> chr;    // CHR-ROM, or CHR-RAM when header.uses_chr_ram
  std::vector<uint8_t> sram;   // PRG-RAM
  std::vector<uint8_t> ciram;  // nametable RAM, 2 KB (4 KB for four-screen boards)
  MemConfig cfg;
  std::unique_ptr<Mapper> mapper;

  // The empty cartridge: default header, no memories, the Dummy board.
  Cart();
  Cart(Cart&&) noexcept = default;
  Cart& operator=(Cart&&) noexcept = default;

  // Decodes an image, prints the "Loaded NES ROM: " report and builds memories, windows and
  // board, or returns the reason the image was refused. An NSF music file gets the music
  // player's cartridge instead (nsf/nsf_cart.h).
  static Result<Cart> load(std::span<const uint8_t> image);

  // The memories and windows a loaded cartridge must have for its board and the PPU.
  void validate(StateCheck& check) const;

  // PRG-ROM is never saved; CHR-ROM is written as an empty sequence and moved over from the
  // running cartridge on load, while CHR-RAM is saved with its contents.
  template <class V>
  void fields(V& v) {
    v("header", header);
    v("sram", sram);
    v("ciram", ciram);
    v("cfg", cfg);
    v("mapper", mapper);
    OmittedIf<std::vector<uint8_t>> chr_field{chr, !header.uses_chr_ram};
    v("chr", chr_field);
  }
};
