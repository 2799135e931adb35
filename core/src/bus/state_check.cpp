#include "bus/state_check.h"

#include "bus/console.h"

std::string check_loaded_console(const Cpu& cpu) {
  StateCheck check;
  StateCheck::Scope cpu_scope(check, "cpu");
  StateCheck::Scope bus_scope(check, "bus");
  const Bus& bus = cpu.bus;
  check.range("ppu_pal_cycles", bus.ppu_pal_cycles, 0, 4);
  {
    StateCheck::Scope scope(check, "joypad");
    check.range("button_idx1", bus.joypad.button_idx1, 0, 8);
    check.range("button_idx2", bus.joypad.button_idx2, 0, 8);
  }
  {
    StateCheck::Scope scope(check, "oam_dma");
    check.range("offset", bus.oam_dma.offset, 0, 256);
  }
  if (!bus.cart) {
    check.fail("cart", "no cartridge");
    return check.problem();
  }
  {
    StateCheck::Scope scope(check, "cart");
    bus.cart->validate(check);
  }
  check.record("ppu", bus.ppu);
  check.record("apu", bus.apu);
  return check.problem();
}
