#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "mapper/mapper.h"

struct Cart;

// Where the fetch pages come from: the cartridge's windows (a board with the default mapping),
// the board's own mapping (one that follows only CPU writes, mapper/board_hooks.h), the pages the
// board names for each fetch phase (Mapper::fetch_page: a background and a sprite set), or nowhere
// (a board that sees every fetch).
enum class FetchSource : uint8_t { Windows, BoardMapping, BoardPages, None };

// Direct pointers to the 1 KB pages of PPU $0000-$2FFF, for the renderer's fetches: a fetch is
// then one indexed load instead of a translation through the bank window (or a call into the
// board) and a wrapped read. Only the board switches its windows, and only in a CPU-side call
// (the bus marks the pages stale before each one, after bringing the PPU up to date), so the
// pointers hold until then. A page that is not one contiguous piece of memory (a bank smaller
// than 1 KB, a memory smaller than its window, the board's own memory, a fixed value, a board that
// maps fetches itself) has no pointer and takes the full read.
class FetchPages {
 public:
  static constexpr unsigned kPageShift = 10;
  static constexpr uint16_t kPageMask = (1u << kPageShift) - 1;
  // A slot for every 16-bit address; only those of $0000-$2FFF ever hold a page, so that any
  // address (a restored tile address stepped past $2FFF) takes the full read.
  static constexpr std::size_t kPages = 64;
  static constexpr std::size_t kMappedPages = 12;

  void mark_stale() { stale_ = true; }
  // Looks at the pages again when marked stale or when a memory was replaced (a loaded state).
  // From the windows or the board's mapping, only a page whose first byte now lies elsewhere is
  // built anew, so a bank write mid-line costs a look-up per page; the board's named pages are
  // all asked again.
  void refresh_if_needed(Cart& cart, FetchSource source) {
    if (stale_ || source != source_ || !same_memories(cart)) [[unlikely]]
      refresh(cart, source);
  }
  // Whether every page of $0000-$2FFF has a pointer, in both sets.
  bool complete() const { return complete_; }
  // Whether the pages are the board's own and every one is given: its fetches need no call.
  bool board_pages_complete() const { return board_pages_complete_; }
  // The page holding addr, or nullptr when the full read must be taken: for background fetches,
  // and for sprite fetches.
  const uint8_t* page(uint16_t addr) const { return pages_[addr >> kPageShift]; }
  const uint8_t* sprite_page(uint16_t addr) const { return sprite_pages_[addr >> kPageShift]; }

 private:
  void refresh(Cart& cart, FetchSource source);
  void refresh_from_board(const Cart& cart);
  bool same_memories(const Cart& cart) const;

  std::array<const uint8_t*, kPages> pages_{};
  // The sprite set: the board's own where it names one, else the same pointers as pages_.
  std::array<const uint8_t*, kPages> sprite_pages_{};
  // Where each page's first byte lay when its pointer was taken (a Value for none at all).
  std::array<PpuTarget, kMappedPages> places_{};
  // The memories the pointers were taken from; a replaced vector invalidates them.
  const uint8_t* chr_data_ = nullptr;
  std::size_t chr_size_ = 0;
  const uint8_t* ciram_data_ = nullptr;
  std::size_t ciram_size_ = 0;
  FetchSource source_ = FetchSource::None;
  bool stale_ = true;
  bool built_ = false;  // whether places_ describe pages_
  bool complete_ = false;
  bool board_pages_complete_ = false;
};
