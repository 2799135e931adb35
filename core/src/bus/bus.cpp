#include "bus/bus.h"

#include <cstdio>
#include <cstdlib>

Bus::Bus(std::unique_ptr<Cart> c)
    : cart(std::move(c)),
      ppu(cart.get()),
      timing(timing_for(checked_cart().header.timing)),
      apu(cart.get(), checked_cart().header.timing),
      cpu_hooks_(board_hooks(*checked_cart().mapper).cpu) {}

Cart& Bus::checked_cart() const {
  if (!cart) [[unlikely]] {
    std::fputs("cart pointer should always be valid\n", stderr);
    std::abort();
  }
  return *cart;
}

void Bus::relink() {
  ppu.attach(&checked_cart());
  apu.attach(&checked_cart());
  cpu_hooks_ = board_hooks(*checked_cart().mapper).cpu;
}

uint8_t Bus::read_other(uint16_t addr) {
  if (addr < 0x2000) return ram[addr & 0x07FF];
  if (addr < 0x4000) return ppu.read_register(addr & 0x2007);
  if (addr >= 0x4020) return read_cart(addr);
  switch (addr) {
    case 0x4015: return apu.read_status();
    case 0x4016: return joypad.read1();
    case 0x4017: return joypad.read2();
    default: return 0;  // write-only and unused registers: no open bus
  }
}

uint8_t Bus::peek(uint16_t addr) {
  if (addr < 0x2000) return ram[addr & 0x07FF];
  if (addr < 0x4020) return 0;
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  return t.kind == CpuTarget::Kind::None ? 0 : read_memory(c, t);
}

void Bus::write(uint16_t addr, uint8_t value) {
  if (addr < 0x2000) {
    ram[addr & 0x07FF] = value;
  } else if (addr < 0x4000) {
    ppu.write_register(addr & 0x2007, value);
  } else if (addr >= 0x4020) {
    write_cart(addr, value);
  } else if (addr == 0x4014) {
    oam_dma.start = uint16_t(value << 8);
    oam_dma.offset = 256;
    tick();
  } else if (addr == 0x4015) {
    apu.write_register(addr, value);
    tick();
  } else if (addr == 0x4016) {
    joypad.write_strobe(value);
  } else if (addr == 0x4017) {
    apu.write_register(addr, value);
    joypad.write_strobe(value);
  } else if (addr < 0x4014) {
    apu.write_register(addr, value);
  }
}

uint8_t Bus::read_memory(const Cart& c, CpuTarget t) {
  if (t.kind == CpuTarget::Kind::Prg) return read_wrapped(c.prg, t.offset);
  return t.enabled ? read_wrapped(c.sram, t.offset) : 0xDE;
}

uint8_t Bus::read_cart(uint16_t addr) {
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  if (t.kind == CpuTarget::Kind::None) return c.mapper->cpu_read(addr);
  return read_memory(c, t);
}

void Bus::write_cart(uint16_t addr, uint8_t value) {
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  switch (t.kind) {
    case CpuTarget::Kind::Prg: c.mapper->write(c.cfg, addr, value); return;
    case CpuTarget::Kind::SRam:
      if (t.enabled) {
        write_wrapped(c.sram, t.offset, value);
        c.mapper->notify_sram_write(c.cfg, addr, value);
      }
      return;
    case CpuTarget::Kind::None: c.mapper->cpu_write(c.cfg, addr, value); return;
  }
}

void Bus::ppu_dots_ntsc() {
  ppu.tick();
  ppu.tick();
  ppu.tick();
}

void Bus::ppu_dots_pal() {
  ppu.tick();
  ppu.tick();
  ppu.tick();
  if (++ppu_pal_cycles >= 5) {
    ppu_pal_cycles = 0;
    ppu.tick();
  }
}

void Bus::tick() {
  // Indexed by Timing: the dot ratio is chosen once per cycle without consulting the header.
  static constexpr void (Bus::*kPpuDots[2])() = {&Bus::ppu_dots_ntsc, &Bus::ppu_dots_pal};
  (this->*kPpuDots[static_cast<uint8_t>(timing) & 1])();
  apu.tick();
  if (cpu_hooks_.cpu_cycle) checked_cart().mapper->notify_cpu_cycle();
}

// The DMC's sample fetch stalls the CPU for 4 cycles; the byte is read after the first two.
void Bus::dmc_fetch() {
  tick();
  tick();
  uint16_t addr = apu.dmc.take_fetch_address();
  uint8_t byte = read(addr);
  tick();
  apu.dmc.store_fetched(byte);
  tick();
}

void Bus::oam_dma_byte() {
  uint16_t src = uint16_t(oam_dma.start + 256 - oam_dma.offset);
  --oam_dma.offset;
  uint8_t byte = read(src);
  tick();
  ppu.write_register(0x2004, byte);
  tick();
}

bool Bus::dma_step() {
  if (apu.dmc.fetch_needed()) {
    dmc_fetch();
    return true;
  }
  if (oam_dma.offset != 0) {
    oam_dma_byte();
    return true;
  }
  return false;
}
