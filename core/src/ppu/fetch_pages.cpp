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

// A page a board names, if its 1 KB lie inside the memory (an offset past the end wraps as
// read_wrapped does).
const uint8_t* named_page(const std::vector<uint8_t>& mem, uint64_t offset) {
  if (mem.empty()) return nullptr;
  const uint64_t at = offset % mem.size();
  if (at + FetchPages::kPageMask >= mem.size()) return nullptr;
  return mem.data() + at;
}

const uint8_t* board_page(const Cart& cart, PpuState phase, unsigned page) {
  const FetchPage named = cart.mapper->fetch_page(cart.cfg, phase, page);
  switch (named.kind) {
    case FetchPage::Kind::None: return nullptr;
    case FetchPage::Kind::Chr: return named_page(cart.chr, named.offset);
    case FetchPage::Kind::CiRam: return named_page(cart.ciram, named.offset);
    case FetchPage::Kind::Memory: return named.memory;
  }
  return nullptr;
}

}  // namespace

bool FetchPages::same_memories(const Cart& cart) const {
  return chr_data_ == cart.chr.data() && chr_size_ == cart.chr.size() &&
         ciram_data_ == cart.ciram.data() && ciram_size_ == cart.ciram.size();
}

void FetchPages::refresh(const Cart& cart, bool board_maps_fetches) {
  pages_.fill(nullptr);
  if (board_pages_ && cart.mapper) {
    refresh_from_board(cart);
  } else {
    // A board that maps fetches itself sees every one of them: no page is cached.
    for (std::size_t p = 0; p < kMappedPages && !board_maps_fetches; ++p) {
      const uint16_t addr = uint16_t(p << kPageShift);
      pages_[p] = addr < 0x2000 ? contiguous_page(cart.cfg.chr, cart.chr, addr)
                                : contiguous_page(cart.cfg.ciram, cart.ciram, addr);
    }
    sprite_pages_ = pages_;
    complete_ = true;
    for (std::size_t p = 0; p < kMappedPages; ++p) complete_ = complete_ && pages_[p] != nullptr;
  }
  chr_data_ = cart.chr.data();
  chr_size_ = cart.chr.size();
  ciram_data_ = cart.ciram.data();
  ciram_size_ = cart.ciram.size();
  board_pages_complete_ = board_pages_ && complete_;
  stale_ = false;
}

// Sprites fetch only pattern pages; above them the sets are the same.
void FetchPages::refresh_from_board(const Cart& cart) {
  sprite_pages_.fill(nullptr);
  complete_ = true;
  for (unsigned p = 0; p < kMappedPages; ++p) {
    pages_[p] = board_page(cart, PpuState::FetchBg, p);
    sprite_pages_[p] = p < 8 ? board_page(cart, PpuState::FetchSpr, p) : pages_[p];
    complete_ = complete_ && pages_[p] != nullptr && sprite_pages_[p] != nullptr;
  }
}
