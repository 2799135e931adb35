#pragma once
// The cartridges of the core tests, all built one way: a TestImage goes through the real loader,
// so the board and its windows are what the board table gives that mapper number. A test that
// needs a board of its own puts it behind the loaded memories. CPU and PPU accesses are carried
// out the way the bus and the PPU do, through the board's mapping and the wrapped memory
// accesses, so a test can read what a window shows and write registers by address.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "cart/cart.h"
#include "test_image.h"

// Loads an image that must be accepted; the "Loaded NES ROM" report goes to a captured stdout so
// test logs stay readable.
inline Cart load_cart(const std::vector<uint8_t>& bytes) {
  testing::internal::CaptureStdout();
  auto cart = Cart::load(bytes);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(cart.ok()) << cart.error();
  if (!cart.ok()) return Cart();
  return std::move(cart).value();
}
inline Cart load_cart(const TestImage& image) {
  return load_cart(make_image(image));
}

// The image's memories and windows behind another board, on the heap as the bus holds them.
inline std::unique_ptr<Cart> cart_with_board(const TestImage& image,
                                             std::unique_ptr<Mapper> board) {
  auto cart = std::make_unique<Cart>(load_cart(image));
  cart->mapper = std::move(board);
  return cart;
}

// The NES 2.0 byte 12 value of a television system (Unknown has none: it is the iNES default).
inline uint8_t nes2_timing(CartTiming timing) {
  return uint8_t(timing) & 3;
}

inline uint8_t cpu_read(Cart& cart, uint16_t addr) {
  CpuTarget t = cart.mapper->map_cpu_addr(cart.cfg, addr);
  switch (t.kind) {
    case CpuTarget::Kind::Prg: {
      const uint8_t value = read_wrapped(cart.prg, t.offset);
      if (cart.mapper->watches_prg_read(addr)) cart.mapper->latch_prg_read(cart.cfg, addr, value);
      return value;
    }
    case CpuTarget::Kind::SRam: return t.enabled ? read_wrapped(cart.sram, t.offset) : 0xDE;
    case CpuTarget::Kind::None: return cart.mapper->cpu_read(addr);
  }
  return 0;
}

inline void cpu_write(Cart& cart, uint16_t addr, uint8_t value) {
  CpuTarget t = cart.mapper->map_cpu_addr(cart.cfg, addr);
  switch (t.kind) {
    case CpuTarget::Kind::Prg:
      if (cart.mapper->has_bus_conflicts(cart.header)) value &= read_wrapped(cart.prg, t.offset);
      cart.mapper->write(cart.cfg, addr, value);
      break;
    case CpuTarget::Kind::SRam:
      if (t.enabled && t.writable) {
        write_wrapped(cart.sram, t.offset, value);
        cart.mapper->notify_sram_write(cart.cfg, addr, value);
      }
      break;
    case CpuTarget::Kind::None: cart.mapper->cpu_write(cart.cfg, addr, value); break;
  }
}

// CPU writes (address, value) made in order.
using CpuWrites = std::vector<std::pair<uint16_t, uint8_t>>;
inline void cpu_write_all(Cart& cart, const CpuWrites& writes) {
  for (auto [addr, value] : writes) cpu_write(cart, addr, value);
}

inline uint8_t ppu_read(Cart& cart, uint16_t addr) {
  PpuTarget t = cart.mapper->map_ppu_addr(cart.cfg, addr);
  switch (t.kind) {
    case PpuTarget::Kind::Chr: return read_wrapped(cart.chr, t.offset);
    case PpuTarget::Kind::CiRam: return read_wrapped(cart.ciram, t.offset);
    case PpuTarget::Kind::Board: return cart.mapper->ppu_read(t.offset);
    case PpuTarget::Kind::Value: return t.value;
  }
  return 0;
}

inline void ppu_write(Cart& cart, uint16_t addr, uint8_t value) {
  PpuTarget t = cart.mapper->map_ppu_addr(cart.cfg, addr);
  switch (t.kind) {
    case PpuTarget::Kind::Chr:
      if (cart.header.uses_chr_ram) write_wrapped(cart.chr, t.offset, value);
      break;
    case PpuTarget::Kind::CiRam: write_wrapped(cart.ciram, t.offset, value); break;
    case PpuTarget::Kind::Board: cart.mapper->ppu_write(t.offset, value); break;
    case PpuTarget::Kind::Value: break;
  }
}

// The 1 KB nametable bank each of the four nametable pages shows.
inline std::vector<uint64_t> nametable_banks(const Cart& cart) {
  std::vector<uint64_t> banks;
  for (uint64_t offset : cart.cfg.ciram.bankings) banks.push_back(offset / 0x400);
  return banks;
}

// Where a PPU address leads, in 1 KB units: a CHR bank or a nametable-RAM page.
struct PpuPage {
  PpuTarget::Kind kind;
  uint64_t page;
  friend bool operator==(const PpuPage&, const PpuPage&) = default;
  friend void PrintTo(const PpuPage& p, std::ostream* os) {
    *os << (p.kind == PpuTarget::Kind::Chr     ? "CHR bank "
            : p.kind == PpuTarget::Kind::CiRam ? "nametable RAM page "
                                               : "other ")
        << p.page;
  }
};
inline PpuPage chr_bank(uint64_t bank) {
  return {PpuTarget::Kind::Chr, bank};
}
inline PpuPage ram_page(uint64_t page) {
  return {PpuTarget::Kind::CiRam, page};
}
inline PpuPage ppu_page(Cart& cart, uint16_t addr) {
  PpuTarget t = cart.mapper->map_ppu_addr(cart.cfg, addr);
  return {t.kind, t.offset >> 10};
}
// The four nametable quadrants $2000, $2400, $2800, $2C00.
inline std::vector<PpuPage> nametable_pages(Cart& cart) {
  std::vector<PpuPage> pages;
  for (uint16_t addr = 0x2000; addr < 0x3000; addr += 0x400) pages.push_back(ppu_page(cart, addr));
  return pages;
}

// Tells the board of `steps` CPU cycles and returns the first one after which its IRQ line is up
// (0 for none). A board keeps the line up until a register write, which none of the steps makes.
inline int first_irq_step(Mapper& board, int steps) {
  int first = 0;
  for (int step = 1; step <= steps; ++step) {
    board.notify_cpu_cycle();
    if (!first && board.poll_irq()) first = step;
    if (first) {
      EXPECT_TRUE(board.poll_irq()) << "the IRQ line dropped at step " << step;
    }
  }
  return first;
}

// On an image numbered in 8 KB PRG and 1 KB CHR units: the bank each 8 KB CPU page at $8000-$FFFF
// shows, and the bank each 1 KB pattern page shows.
inline std::array<int, 4> prg_8k_banks(Cart& cart) {
  std::array<int, 4> banks{};
  for (int page = 0; page < 4; ++page)
    banks[page] = cpu_read(cart, uint16_t(0x8000 + page * 0x2000));
  return banks;
}
inline std::array<int, 8> chr_1k_banks(Cart& cart) {
  std::array<int, 8> banks{};
  for (int page = 0; page < 8; ++page) banks[page] = ppu_read(cart, uint16_t(page * 0x400));
  return banks;
}
