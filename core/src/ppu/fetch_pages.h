#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

struct Cart;

// Direct pointers to the 1 KB pages of PPU $0000-$2FFF, for the renderer's fetches through a
// board with the default mapping: a fetch is then one indexed load instead of a translation
// through the bank window and a wrapped read. Only the board switches its windows, and only in a
// CPU-side call (the bus marks the pages stale before each one, after bringing the PPU up to
// date), so the pointers hold until then. A page that is not one contiguous piece of memory (a
// bank smaller than 1 KB, a memory smaller than its window, a board that maps fetches itself) has
// no pointer and takes the full read.
class FetchPages {
 public:
  static constexpr unsigned kPageShift = 10;
  static constexpr uint16_t kPageMask = (1u << kPageShift) - 1;
  // A slot for every 16-bit address; only those of $0000-$2FFF ever hold a page, so that any
  // address (a restored tile address stepped past $2FFF) takes the full read.
  static constexpr std::size_t kPages = 64;
  static constexpr std::size_t kMappedPages = 12;

  void mark_stale() { stale_ = true; }
  // Whether the pages are asked from the board (set when the PPU is linked).
  void set_board_pages(bool on) {
    board_pages_ = on;
    stale_ = true;
  }
  // Rebuilds the pointers when marked stale or when a memory was replaced (a loaded state).
  void refresh_if_needed(const Cart& cart, bool board_maps_fetches) {
    if (stale_ || !same_memories(cart)) [[unlikely]]
      refresh(cart, board_maps_fetches);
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
  void refresh(const Cart& cart, bool board_maps_fetches);
  void refresh_from_board(const Cart& cart);
  bool same_memories(const Cart& cart) const;

  std::array<const uint8_t*, kPages> pages_{};
  std::array<const uint8_t*, kPages> sprite_pages_{};
  // The memories the pointers were taken from; a replaced vector invalidates them.
  const uint8_t* chr_data_ = nullptr;
  std::size_t chr_size_ = 0;
  const uint8_t* ciram_data_ = nullptr;
  std::size_t ciram_size_ = 0;
  bool stale_ = true;
  bool complete_ = false;
  bool board_pages_ = false;
  bool board_pages_complete_ = false;
};
