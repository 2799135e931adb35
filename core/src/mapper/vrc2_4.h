#pragma once
// Konami VRC2 / VRC4 (mappers 21, 22, 23, 25): two switchable 8 KB PRG pages and two fixed ones
// (the second-last bank can swap places with the first switchable page), eight 1 KB CHR pages
// with 9-bit bank numbers, the nametable arrangement and the Konami IRQ counter. The four mapper
// numbers wire different CPU address lines to the chip's two register selects; a write is first
// normalized to register 0-3 of its 4 KB area.
//
//   $8000     ...PPPPP  PRG bank at $8000 (or $C000 in swap mode)
//   $9000/1/3 ......MM  0 vertical, 1 horizontal, 2 one-screen A, 3 one-screen B
//   $9002     ......SW  S: swap mode (not on VRC2a, mapper 22), W: PRG-RAM control, stored only
//   $A000     ...PPPPP  PRG bank at $A000
//   $B000-$E003         CHR page 0-7: even register bits 0-3, odd register bits 4-8
//   $F000 / $F001       IRQ latch low / high nibble
//   $F002 / $F003       IRQ control / acknowledge
// On the VRC2a the CHR bank lines leave out register bit 0: a page shows its value halved.
#include <array>
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "mapper/konami_irq.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct VRC2_4 final : Mapper {
  static constexpr std::string_view kTypeName = "VRC2_4";

  uint8_t prg_select0 = 0;                // 5 bits
  uint8_t prg_select1 = 0;                // 5 bits
  std::array<uint16_t, 8> chr_selects{};  // 9 bits each, as written
  uint16_t mapper = 0;                    // 21, 22, 23 or 25: the address wiring
  bool swap_mode = false;
  bool sram_ctrl = false;
  bool latch = false;  // the VRC2's $6000 latch bit; never set
  KonamiIrq irq;

  VRC2_4() = default;
  VRC2_4(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq.asserted(); }
  void notify_cpu_cycle() override { irq.step(); }
  void notify_cpu_cycles(uint64_t count) override { irq.run(count); }
  uint64_t cycles_until_irq() const override { return irq.cycles_until_overflow(); }
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  // The written address with its two register-select bits moved to bits 0-1 and the rest of the
  // low 12 bits dropped.
  static uint16_t normalize(uint16_t mapper, uint16_t addr);

  template <class V>
  void fields(V& v) {
    v("prg_select0", prg_select0);
    v("prg_select1", prg_select1);
    v("chr_selects", chr_selects);
    v("mapper", mapper);
    v("swap_mode", swap_mode);
    v("sram_ctrl", sram_ctrl);
    v("latch", latch);
    v("irq", irq);
  }

 private:
  void update_prg(MemConfig& cfg) const;
  void write_chr(MemConfig& cfg, uint16_t reg_addr, uint8_t value);
};
