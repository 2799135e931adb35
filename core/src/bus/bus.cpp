#include "bus/bus.h"

#include <cstdio>
#include <cstdlib>

Bus::Bus(std::unique_ptr<Cart> c)
    : cart(std::move(c)),
      ppu(cart.get()),
      timing(timing_for(checked_cart().header.timing)),
      apu(cart.get(), checked_cart().header.timing),
      cpu_hooks_(board_hooks(*checked_cart().mapper).cpu) {
  map_read_pages();
  choose_lock_step();
}

// Each member is moved in directly: building a fresh PPU first would allocate and clear a
// picture only to throw it away, which made every state load pay for several.
Bus::Bus(Bus&& other) noexcept
    : ram(other.ram),
      cart(std::move(other.cart)),
      ppu(std::move(other.ppu)),
      ppu_pal_cycles(other.ppu_pal_cycles),
      timing(other.timing),
      apu(std::move(other.apu)),
      joypad(other.joypad),
      oam_dma(other.oam_dma),
      clock_(other.clock_),
      cpu_hooks_(other.cpu_hooks_) {
  // The table points into the arrays: the cartridge's moved with it, the work RAM did not.
  map_read_pages();
}

Bus& Bus::operator=(Bus&& other) noexcept {
  ram = other.ram;
  cart = std::move(other.cart);
  ppu = std::move(other.ppu);
  ppu_pal_cycles = other.ppu_pal_cycles;
  timing = other.timing;
  apu = std::move(other.apu);
  joypad = other.joypad;
  oam_dma = other.oam_dma;
  clock_ = other.clock_;
  cpu_hooks_ = other.cpu_hooks_;
  // The table points into the arrays: the cartridge's moved with it, the work RAM did not.
  map_read_pages();
  return *this;
}

void Bus::map_read_pages() {
  read_pages_.fill(nullptr);
  for (unsigned page = 0; page < 0x2000 / kReadPageSize; ++page) read_pages_[page] = ram.data();
  if (!cart || cpu_hooks_.maps_cpu_addr) return;
  const Cart& c = *cart;
  // A page reads from one piece of PRG-ROM when the window's pages are at least as large and the
  // bank lies wholly inside the memory; otherwise read_other wraps the offset. A window that is
  // not of a shape the translation can use (a decoded state not yet checked) gets no pages.
  const Banking& w = c.cfg.prg;
  if (w.bank_size_shift > 16 || w.bank_size != (uint64_t{1} << w.bank_size_shift) ||
      w.pages_start != 0x8000 || w.bank_size < kReadPageSize)
    return;
  for (unsigned page = 0x8000 / kReadPageSize; page < read_pages_.size(); ++page) {
    const uint64_t offset = w.translate(uint16_t(page * kReadPageSize));
    if (offset <= c.prg.size() && c.prg.size() - offset >= kReadPageSize)
      read_pages_[page] = c.prg.data() + offset;
  }
}

Cart& Bus::checked_cart() const {
  if (!cart) [[unlikely]] {
    std::fputs("cart pointer should always be valid\n", stderr);
    std::abort();
  }
  return *cart;
}

void Bus::reset_board() {
  Cart& c = checked_cart();
  c.mapper->reset(c.cfg);
  map_read_pages();
}

void Bus::relink() {
  ppu.attach(&checked_cart());
  apu.attach(&checked_cart());
  cpu_hooks_ = board_hooks(*checked_cart().mapper).cpu;
  clock_ = CatchUpClock{};
  map_read_pages();
  choose_lock_step();
}

uint8_t Bus::read_other(uint16_t addr) {
  ++activity_;
  if (addr < 0x4000) {
    // A status poll between two flag changes is answered without running the PPU's dots first:
    // wait-for-vertical-blank loops read $2002 every few cycles.
    if ((addr & 0x2007) == 0x2002 && ppu.status_read_may_run_ahead(ppu_dots_behind()))
      return ppu.read_register(0x2002);
    sync_ppu();
    const uint8_t value = ppu.read_register(addr & 0x2007);
    schedule();
    return value;
  }
  if (addr >= 0x4020) return read_cart(addr);
  switch (addr) {
    case 0x4015: sync_apu(); return apu.read_status();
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

void Bus::write_other(uint16_t addr, uint8_t value) {
  if (addr < 0x4000) {
    sync_ppu();
    ppu.write_register(addr & 0x2007, value);
    schedule();
  } else if (addr >= 0x4020) {
    write_cart(addr, value);
  } else if (addr == 0x4014) {
    oam_dma.start = uint16_t(value << 8);
    oam_dma.offset = 256;
    tick();
  } else if (addr == 0x4015) {
    write_apu(addr, value);
    tick();
  } else if (addr == 0x4016) {
    joypad.write_strobe(value);
  } else if (addr == 0x4017) {
    write_apu(addr, value);
    joypad.write_strobe(value);
  } else if (addr < 0x4014) {
    write_apu(addr, value);
  }
}

void Bus::write_apu(uint16_t addr, uint8_t value) {
  sync_apu();
  apu.write_register(addr, value);
  schedule();
}

uint8_t Bus::read_memory(const Cart& c, CpuTarget t) {
  if (t.kind == CpuTarget::Kind::Prg) return read_wrapped(c.prg, t.offset);
  return t.enabled ? read_wrapped(c.sram, t.offset) : 0xDE;
}

uint8_t Bus::read_cart(uint16_t addr) {
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  if (t.kind != CpuTarget::Kind::None) {
    const uint8_t value = read_memory(c, t);
    if (cpu_hooks_.prg_read && t.kind == CpuTarget::Kind::Prg && c.mapper->watches_prg_read(addr)) {
      // A board that latches reads may switch what the PPU fetches.
      sync_for_board_access();
      c.mapper->notify_prg_read(c.cfg, addr, value);
      schedule();
    }
    return value;
  }
  // The board's own registers may show what its PPU or cycle counters did.
  sync_for_board_access();
  const uint8_t value = c.mapper->cpu_read(addr);
  schedule();
  return value;
}

void Bus::write_cart(uint16_t addr, uint8_t value) {
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  if (t.kind == CpuTarget::Kind::SRam) {
    if (!t.enabled || !t.writable) return;
    write_wrapped(c.sram, t.offset, value);
    if (!cpu_hooks_.sram_write) return;
  }
  // A board write may switch what the PPU fetches or what the board counts.
  sync_for_board_access();
  switch (t.kind) {
    case CpuTarget::Kind::Prg:
      if (c.mapper->bus_conflicts(c.header)) value &= read_wrapped(c.prg, t.offset);
      c.mapper->write(c.cfg, addr, value);
      break;
    case CpuTarget::Kind::SRam: c.mapper->notify_sram_write(c.cfg, addr, value); break;
    case CpuTarget::Kind::None: c.mapper->cpu_write(c.cfg, addr, value); break;
  }
  map_read_pages();
  schedule();
}

// The DMC's sample fetch stalls the CPU for 4 cycles; the byte is read after the first two. The
// APU is brought up to each moment the fetch changes the channel.
void Bus::dmc_fetch() {
  tick();
  tick();
  sync_apu();
  uint16_t addr = apu.dmc.take_fetch_address();
  uint8_t byte = read(addr);
  tick();
  sync_apu();
  apu.dmc.store_fetched(byte);
  schedule();
  tick();
}

void Bus::oam_dma_byte() {
  uint16_t src = uint16_t(oam_dma.start + 256 - oam_dma.offset);
  --oam_dma.offset;
  uint8_t byte = read(src);
  tick();
  sync_ppu();
  ppu.write_register(0x2004, byte);
  tick();
}

bool Bus::dma_step() {
  if (apu.dmc.fetch_needed()) {
    ++activity_;
    dmc_fetch();
    return true;
  }
  if (oam_dma.offset != 0) {
    ++activity_;
    oam_dma_byte();
    return true;
  }
  return false;
}
