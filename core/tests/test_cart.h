#pragma once
// The cartridges of the core tests, all built one way: a TestImage goes through the real loader,
// so the board and its windows are what the board table gives that mapper number. A test that
// needs a board of its own puts it behind the loaded memories. CPU and PPU accesses are carried
// out the way the bus and the PPU do, through the board's mapping and the wrapped memory
// accesses, so a test can read what a window shows and write registers by address.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
    case CpuTarget::Kind::Prg: return read_wrapped(cart.prg, t.offset);
    case CpuTarget::Kind::SRam: return t.enabled ? read_wrapped(cart.sram, t.offset) : 0xDE;
    case CpuTarget::Kind::None: return cart.mapper->cpu_read(addr);
  }
  return 0;
}

inline void cpu_write(Cart& cart, uint16_t addr, uint8_t value) {
  CpuTarget t = cart.mapper->map_cpu_addr(cart.cfg, addr);
  switch (t.kind) {
    case CpuTarget::Kind::Prg: cart.mapper->write(cart.cfg, addr, value); break;
    case CpuTarget::Kind::SRam:
      if (t.enabled) {
        write_wrapped(cart.sram, t.offset, value);
        cart.mapper->notify_sram_write(cart.cfg, addr, value);
      }
      break;
    case CpuTarget::Kind::None: cart.mapper->cpu_write(cart.cfg, addr, value); break;
  }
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
