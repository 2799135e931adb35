#include "ppu/fetch_pages.h"

#include <vector>

#include "cart/cart.h"

namespace {

constexpr uint64_t kPageBytes = uint64_t{FetchPages::kPageMask} + 1;

// Where the page at addr starts through the cartridge's windows. Windows start at $0000 and $2000
// and their banks are powers of two, so with banks of 1 KB or more a page lies inside one bank and
// its first byte places all of it; smaller banks give no page in one piece.
PpuTarget window_place(const MemConfig& cfg, uint16_t addr) {
  const Banking& window = addr < 0x2000 ? cfg.chr : cfg.ciram;
  if (window.bank_size < kPageBytes) return PpuTarget::byte(0);
  const uint64_t offset = window.translate(addr);
  return addr < 0x2000 ? PpuTarget::chr(offset) : PpuTarget::ciram(offset);
}

PpuTarget place_of(Cart& cart, FetchSource source, uint16_t addr) {
  switch (source) {
    case FetchSource::Windows: return window_place(cart.cfg, addr);
    case FetchSource::BoardMapping: {
      // A board or fixed-value page has no pointer, whatever its key.
      const PpuTarget place = cart.mapper->map_ppu_addr(cart.cfg, addr);
      const bool memory =
          place.kind == PpuTarget::Kind::Chr || place.kind == PpuTarget::Kind::CiRam;
      return memory ? place : PpuTarget::byte(0);
    }
    case FetchSource::BoardPages:  // named per fetch phase, not placed (refresh_from_board)
    case FetchSource::None: break;
  }
  return PpuTarget::byte(0);
}

// The 1 KB at offset as read_wrapped reads them, if they are one run of the memory: a memory
// smaller than its window mirrors, and the page must not straddle the wrap.
const uint8_t* run_at(const std::vector<uint8_t>& mem, uint64_t offset) {
  if (mem.empty()) return nullptr;
  const uint64_t at = offset % mem.size();
  if (at + FetchPages::kPageMask >= mem.size()) return nullptr;
  return mem.data() + at;
}

const uint8_t* page_at(const Cart& cart, const PpuTarget& place) {
  switch (place.kind) {
    case PpuTarget::Kind::Chr: return run_at(cart.chr, place.offset);
    case PpuTarget::Kind::CiRam: return run_at(cart.ciram, place.offset);
    case PpuTarget::Kind::Board:
    case PpuTarget::Kind::Value: break;
  }
  return nullptr;
}

// A board's mapping is taken to place each page in one piece; a page being built is held to it
// at its last byte too, so that no mapping (a loaded state's small banks) makes a page read bytes
// other than its own.
bool in_one_piece(Cart& cart, FetchSource source, uint16_t addr, const PpuTarget& place) {
  if (source != FetchSource::BoardMapping) return true;
  const PpuTarget last = place_of(cart, source, uint16_t(addr + FetchPages::kPageMask));
  return last.kind == place.kind && last.offset == place.offset + FetchPages::kPageMask;
}

bool same_place(const PpuTarget& a, const PpuTarget& b) {
  return a.kind == b.kind && a.offset == b.offset;
}

// A page a board names for a fetch phase (an offset past the end of its memory wraps as
// read_wrapped does).
const uint8_t* board_page(const Cart& cart, PpuState phase, unsigned page) {
  const FetchPage named = cart.mapper->fetch_page(cart.cfg, phase, page);
  switch (named.kind) {
    case FetchPage::Kind::None: return nullptr;
    case FetchPage::Kind::Chr: return run_at(cart.chr, named.offset);
    case FetchPage::Kind::CiRam: return run_at(cart.ciram, named.offset);
    case FetchPage::Kind::Memory: return named.memory;
  }
  return nullptr;
}

}  // namespace

bool FetchPages::same_memories(const Cart& cart) const {
  return chr_data_ == cart.chr.data() && chr_size_ == cart.chr.size() &&
         ciram_data_ == cart.ciram.data() && ciram_size_ == cart.ciram.size();
}

void FetchPages::refresh(Cart& cart, FetchSource source) {
  if (source == FetchSource::BoardPages && cart.mapper) {
    refresh_from_board(cart);
    built_ = false;
  } else {
    const bool keep = built_ && source == source_ && same_memories(cart);
    complete_ = true;
    for (std::size_t p = 0; p < kMappedPages; ++p) {
      const PpuTarget place = place_of(cart, source, uint16_t(p << kPageShift));
      if (!keep || !same_place(place, places_[p])) {
        places_[p] = place;
        pages_[p] = in_one_piece(cart, source, uint16_t(p << kPageShift), place)
                        ? page_at(cart, place)
                        : nullptr;
        sprite_pages_[p] = pages_[p];
      }
      complete_ = complete_ && pages_[p] != nullptr;
    }
    built_ = true;
  }
  chr_data_ = cart.chr.data();
  chr_size_ = cart.chr.size();
  ciram_data_ = cart.ciram.data();
  ciram_size_ = cart.ciram.size();
  source_ = source;
  board_pages_complete_ = source == FetchSource::BoardPages && complete_;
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
