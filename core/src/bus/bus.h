#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "apu/apu.h"
#include "bus/joypad.h"
#include "cart/cart.h"
#include "cart/timing.h"
#include "mapper/board_hooks.h"
#include "ppu/ppu.h"

// The system bus: work RAM, the cartridge, PPU, APU, controller ports and sprite DMA, and the
// clock coupling between them. The CPU follows every access with one `tick`, which advances the
// PPU by 3 dots (PAL: 16 dots per 5 cycles), the APU by one cycle and tells the board.
struct Bus {
  std::array<uint8_t, 2048> ram{};
  // Heap-held so that the PPU's and APU's links stay valid when the console is moved.
  std::unique_ptr<Cart> cart;
  Ppu ppu;
  uint8_t ppu_pal_cycles = 0;  // 0..4: the fifth CPU cycle gets a fourth dot on PAL
  Timing timing = Timing::Ntsc;
  Apu apu;
  Joypad joypad;
  OamDma oam_dma;

  // Power-up around a cartridge.
  explicit Bus(std::unique_ptr<Cart> cart);

  // Work RAM and PRG-ROM behind a default-mapped board are most of the CPU's reads; they are
  // answered inline, everything else by read_other.
  [[gnu::always_inline]] uint8_t read(uint16_t addr) {
    if (addr < 0x2000) return ram[addr & 0x07FF];
    if (addr >= 0x8000 && !cpu_hooks_.maps_cpu_addr) {
      const Cart& c = checked_cart();
      return read_wrapped(c.prg, c.cfg.prg.translate(addr));
    }
    return read_other(addr);
  }
  uint8_t read_other(uint16_t addr);
  void write(uint16_t addr, uint8_t value);
  // What a read of memory would give, without a read's side effects: work RAM, PRG-ROM and
  // PRG-RAM as the board maps them. Registers (the PPU's, the APU's, the controller ports and the
  // board's own) are not read and give 0. Changes nothing.
  uint8_t peek(uint16_t addr);
  // One CPU cycle of machine time without a CPU access.
  void tick();
  // One DMC sample fetch or one sprite-DMA byte, if either is pending; true if the step was used.
  bool dma_step();
  bool dma_pending() const { return apu.dmc.fetch_needed() || oam_dma.offset != 0; }
  // The two-stage NMI latch, run at the start of every non-DMA step: reports whether an NMI is
  // to be entered now, and moves a freshly raised NMI into the second stage.
  bool take_nmi() {
    bool requested = ppu.nmi_requested.take();
    if (ppu.nmi_tmp.take()) ppu.nmi_requested.set();
    return requested;
  }
  // The IRQ line: board, APU frame interrupt, DMC interrupt.
  bool irq_level() { return checked_cart().mapper->poll_irq() || apu.irq_level(); }

  // The cartridge; a bus without one is a broken internal invariant.
  Cart& checked_cart() const;
  // Points the PPU's and APU's cartridge links at this bus's cartridge (after a load).
  void relink();

  template <class V>
  void fields(V& v) {
    v("ram", ram);
    v("cart", cart);
    v("ppu", ppu);
    v("ppu_pal_cycles", ppu_pal_cycles);
    v("timing", timing);
    v("apu", apu);
    v("joypad", joypad);
    v("oam_dma", oam_dma);
  }

 private:
  // Not saved: what the board does on the CPU side, refreshed whenever the cartridge is linked.
  CpuHooks cpu_hooks_;
  CpuTarget map_cpu_addr(Cart& c, uint16_t addr) {
    return cpu_hooks_.maps_cpu_addr ? c.mapper->map_cpu_addr(c.cfg, addr)
                                    : Mapper::default_cpu_target(c.cfg, addr);
  }
  void ppu_dots_ntsc();
  void ppu_dots_pal();
  // PRG-ROM or PRG-RAM for a target that is not None.
  static uint8_t read_memory(const Cart& c, CpuTarget t);
  uint8_t read_cart(uint16_t addr);
  void write_cart(uint16_t addr, uint8_t value);
  void dmc_fetch();
  void oam_dma_byte();
};
