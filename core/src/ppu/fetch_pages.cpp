#include "ppu/fetch_pages.h"

#include <vector>

#include "cart/cart.h"

namespace {

// The page at addr as read_wrapped would read it, if its 1 KB are one run of the memory.
const uint8_t* contiguous_page(const Banking& window, const std::vector<uint8_t>& mem,
                               uint16_t addr) {
  if (mem.empty() || window.bank_size < FetchPages::kPageMask + 1) return nullptr;
  const uint64_t first = window.translate(addr);
  // With banks of 1 KB or more a page touches at most two; they must follow each other.
  const uint64_t last = window.translate(uint16_t(addr + FetchPages::kPageMask));
  if (last != first + FetchPages::kPageMask) return nullptr;
  // A memory smaller than its window mirrors; the page must not straddle the wrap.
  const uint64_t at = first % mem.size();
  if (at + FetchPages::kPageMask >= mem.size()) return nullptr;
  return mem.data() + at;
}

}  // namespace

bool FetchPages::same_memories(const Cart& cart) const {
  return chr_data_ == cart.chr.data() && chr_size_ == cart.chr.size() &&
         ciram_data_ == cart.ciram.data() && ciram_size_ == cart.ciram.size();
}

void FetchPages::refresh(const Cart& cart, bool board_maps_fetches) {
  pages_.fill(nullptr);
  // A board that maps fetches itself sees every one of them: no page is cached.
  for (std::size_t p = 0; p < kMappedPages && !board_maps_fetches; ++p) {
    const uint16_t addr = uint16_t(p << kPageShift);
    pages_[p] = addr < 0x2000 ? contiguous_page(cart.cfg.chr, cart.chr, addr)
                              : contiguous_page(cart.cfg.ciram, cart.ciram, addr);
  }
  complete_ = true;
  for (std::size_t p = 0; p < kMappedPages; ++p) complete_ = complete_ && pages_[p] != nullptr;
  chr_data_ = cart.chr.data();
  chr_size_ = cart.chr.size();
  ciram_data_ = cart.ciram.data();
  ciram_size_ = cart.ciram.size();
  stale_ = false;
}
