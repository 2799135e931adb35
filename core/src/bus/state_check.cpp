/*
 * Vets a console decoded from a save state in two separate steps, each answering with a text that
 * is empty when the console is accepted. The first collects problems from the loaded bus in one
 * StateCheck, testing a few indices itself and handing cartridge, PPU and APU over as whole
 * records. The second compares header numbers, then ROM checksums. Both take their consoles as
 * const.
 */
#include "bus/state_check.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "bus/console.h"

namespace {

std::string hex32(uint32_t value) {
  // Eight digits and the terminating null: a 32-bit value never needs more, and 255 gives
  // 000000FF.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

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
  // The record call below dereferences the cartridge, so a missing one ends the check here.
  if (!bus.cart) {
    check.fail("cart", "no cartridge");
    return check.problem();
  }
  check.record("cart", *bus.cart);
  check.record("ppu", bus.ppu);
  check.record("apu", bus.apu);
  return check.problem();
}

std::string check_same_cartridge(const Cpu& running, const Cpu& loaded) {
  const CartHeader& have = running.bus.checked_cart().header;
  const CartHeader& got = loaded.bus.checked_cart().header;
  const struct {
    const char* what;
    // 64 bits hold the widest size, and std::to_string prints the 8-bit submapper as a number.
    uint64_t running, saved;
  } properties[] = {
      {"mapper", have.mapper, got.mapper},
      {"submapper", have.submapper, got.submapper},
      {"PRG-ROM size", have.prg_size, got.prg_size},
      {"CHR-ROM size", have.chr_size, got.chr_size},
      {"CHR-RAM size", have.chr_ram_size, got.chr_ram_size},
  };
  for (const auto& p : properties) {
    // The first difference in table order is the one reported, so differing mappers hide differing
    // sizes.
    if (p.running == p.saved) continue;
    return "the save state is of another game: its " + std::string(p.what) + " is " +
           std::to_string(p.saved) + ", the running game's is " + std::to_string(p.running);
  }
  // Same board and sizes: only the ROM contents can tell. A state saved before states carried
  // the checksum is taken on trust, as it always was.
  const std::optional<uint32_t>& have_crc = running.bus.checked_cart().rom_crc32;
  const std::optional<uint32_t>& got_crc = loaded.bus.checked_cart().rom_crc32;
  // A checksum absent on either side skips the comparison.
  if (have_crc && got_crc && *have_crc != *got_crc) {
    return "the save state is of another game: its ROM checksum (CRC-32) is " + hex32(*got_crc) +
           ", the running game's is " + hex32(*have_crc);
  }
  return {};
}
