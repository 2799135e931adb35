#pragma once
// Bandai FCG-1/2 and LZ93D50 (mappers 16, 153 and 159): one switchable 16 KB PRG page below a
// fixed last bank, eight 1 KB CHR pages, the mirroring, and a 16-bit down-counter IRQ clocked by
// the CPU. The register block answers at $6000-$600C (FCG-1/2) and at $8000-$800C (LZ93D50);
// submapper 5 and mappers 153 and 159 decode only the second. The LZ93D50 boards carry a serial
// EEPROM (a 24C02 on mapper 16, an X24C01 on 159) clocked through $800D and read back in bit 4
// at $6000-$7FFF; its bytes are the battery file. Without an EEPROM, $6000-$7FFF reads PRG-ROM at
// its own address as offset.
//
// Mapper 153 has 8 KB CHR-RAM, 512 KB PRG-ROM and 8 KB battery PRG-RAM: bit 0 of the CHR
// registers is PRG A18 (the 256 KB half, for the fixed page too) and $800D bit 5 opens the RAM.
//
//   $x000-$x007  CHR bank at PPU $0000 + 1 KB x (address AND 7)
//   $x008        ....PPPP  PRG bank at $8000
//   $x009        ......MM  mirroring (0 vertical, 1 horizontal, 2 / 3 one-screen A / B)
//   $x00A        .......E  counter runs, acknowledges the IRQ; $800A also reloads it from the latch
//   $x00B        low byte  of the counter ($600B) or of the latch ($800B)
//   $x00C        high byte of the counter ($600C) or of the latch ($800C)
//   $800D        EEPROM: bit 6 SDA, bit 5 SCL (bit 7, the read direction, needs no model);
//                mapper 153: bit 5 PRG-RAM on
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "common/presence.h"
#include "mapper/mapper.h"
#include "mapper/serial_eeprom.h"
#include "mmu/banking.h"

struct BandaiFCG final : Mapper {
  static constexpr std::string_view kTypeName = "BandaiFCG";
  static constexpr uint8_t kLz93d50Only = 5;  // the submapper without the $6000 block

  uint8_t submapper = 0;
  std::array<uint8_t, 256> eeprom{};  // the EEPROM's bytes (the first 128 on an X24C01)
  bool irq_enabled = false;           // the counter runs
  uint16_t irq_count = 0;
  uint16_t irq_latch = 0;  // loaded into the counter by $800A
  Presence irq_requested;
  bool fcg_block = true;  // the registers also answer at $6000-$7FFF
  SerialEeprom eeprom_bus;
  bool prg_ram_board = false;  // mapper 153
  uint8_t prg_select = 0;      // $x008, 4 bits
  uint8_t prg_a18_bits = 0;    // mapper 153: bit n = bit 0 of CHR register n
  bool sram_enabled = false;   // mapper 153

  // Rebuilt for a save state. A state written before the EEPROM was emulated is of a mapper-16
  // board (the others came later), whose EEPROM is a 24C02 on all but the FCG-1/2 boards, which
  // never read it: with one, the EEPROM stays the battery memory after such a load.
  BandaiFCG() { eeprom_bus.chip = SerialEeprom::Chip::C24C02; }
  BandaiFCG(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  uint8_t cpu_read(uint16_t addr) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  std::span<uint8_t> board_battery_memory() override {
    return std::span<uint8_t>(eeprom).first(eeprom_bus.size());
  }
  void validate(StateCheck& check) const override { check.record("eeprom_bus", eeprom_bus); }
  bool poll_irq() override { return irq_requested.is_present(); }
  void notify_cpu_cycle() override { step_irq_counter(); }
  void notify_cpu_cycles(uint64_t count) override { run_irq_counter(count); }
  uint64_t cycles_until_irq() const override {
    return irq_requested.is_present() || !irq_enabled ? kIrqSteady : irq_count;
  }
  std::string_view type_name() const override { return kTypeName; }

  // One CPU cycle of the counter: a step that finds it at 0 raises the IRQ, and it keeps
  // counting down through the wrap.
  void step_irq_counter() {
    if (!irq_enabled) return;
    if (irq_count == 0) irq_requested.set();
    --irq_count;
  }
  // `cycles` steps at once: one of them finds 0 when there are more of them than the count.
  void run_irq_counter(uint64_t cycles) {
    if (!irq_enabled) return;
    if (cycles > irq_count) irq_requested.set();
    irq_count = uint16_t(irq_count - cycles);
  }

  template <class V>
  void fields(V& v) {
    v("submapper", submapper);
    v("eeprom", eeprom);
    v("irq_enabled", irq_enabled);
    v("irq_count", irq_count);
    v("irq_latch", irq_latch);
    v("irq_requested", irq_requested);
    // Added with the EEPROM and mapper 153: a state from before keeps the values a rebuilt
    // board starts with (see the default constructor).
    AddedField fcg_block_field{fcg_block};
    v("fcg_block", fcg_block_field);
    AddedField eeprom_bus_field{eeprom_bus};
    v("eeprom_bus", eeprom_bus_field);
    AddedField prg_ram_board_field{prg_ram_board};
    v("prg_ram_board", prg_ram_board_field);
    AddedField prg_select_field{prg_select};
    v("prg_select", prg_select_field);
    AddedField prg_a18_bits_field{prg_a18_bits};
    v("prg_a18_bits", prg_a18_bits_field);
    AddedField sram_enabled_field{sram_enabled};
    v("sram_enabled", sram_enabled_field);
  }

 private:
  void set_prg_pages(MemConfig& cfg) const;
};
