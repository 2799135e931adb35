#pragma once
// Carries out CPU and PPU accesses to a cartridge the way the bus and the PPU do, through the
// board's address mapping and the wrapped memory accesses, so board tests can read what a
// window shows and write registers by address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cart/cart.h"
#include "test_image.h"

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
      if (t.enabled) write_wrapped(cart.sram, t.offset, value);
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

// Loads an image that must be accepted; the "Loaded NES ROM" report goes to a captured stdout so
// test logs stay readable.
inline Cart load_cart(const std::vector<uint8_t>& image) {
  testing::internal::CaptureStdout();
  auto cart = Cart::load(image);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(cart.ok()) << cart.error();
  if (!cart.ok()) return Cart();
  return std::move(cart).value();
}
inline Cart load_cart(const ImageSpec& spec) {
  return load_cart(make_image(spec));
}

// The 1 KB nametable bank each of the four nametable pages shows.
inline std::vector<uint64_t> nametable_banks(const Cart& cart) {
  std::vector<uint64_t> banks;
  for (uint64_t offset : cart.cfg.ciram.bankings) banks.push_back(offset / 0x400);
  return banks;
}
