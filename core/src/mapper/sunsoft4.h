#pragma once
// Sunsoft 4 (mapper 68): one switchable 16 KB PRG page below a fixed last bank, four 2 KB CHR
// pages, a PRG-RAM enable, and nametables taken from nametable RAM or from two selectable 1 KB
// CHR-ROM banks. The board keeps a window for each nametable source and copies the active one
// into the cartridge's nametable window.
//
//   $8000 / $9000 / $A000 / $B000  CHR bank (2 KB) at PPU $0000 / $0800 / $1000 / $1800
//   $C000 / $D000                  CHR-ROM nametable bank 0 / 1 (1 KB; bit 7 is always set)
//   $E000                          ...R..MM  R: nametables from CHR-ROM, M: mirroring
//                                  (0 vertical, 1 horizontal, 2 / 3 one-screen A / B)
//   $F000                          ...EPPPP  E: PRG-RAM enable, P: PRG bank at $8000
#include <cstdint>
#include <string_view>

#include "cart/cart_header.h"
#include "common/fields.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

struct Sunsoft4 final : Mapper {
  static constexpr std::string_view kTypeName = "Sunsoft4";
  // map_ppu_addr follows the registers, which only CPU writes set.
  static constexpr bool kPpuMapFollowsCpuWrites = true;
  // map_cpu_addr decides $4020-$7FFF only; $8000-$FFFF is PRG-ROM through the window.
  static constexpr bool kPrgRomThroughWindow = true;

  bool sram_enabled = false;
  bool chrrom_nametbls = false;
  Banking vram_ciram_banks;   // four 1 KB pages at $2000 over nametable RAM
  Banking vram_chrrom_banks;  // four 1 KB pages at $2000 over CHR-ROM
  Mirroring mirroring = Mirroring::Horizontal;
  uint64_t nametbl0 = 0;  // 1 KB CHR-ROM bank
  uint64_t nametbl1 = 0;
  uint64_t timer = 0;  // the licensing timer is not emulated; always 0

  Sunsoft4() = default;
  Sunsoft4(const CartHeader& header, MemConfig& cfg);

  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override;
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  template <class V>
  void fields(V& v) {
    v("sram_enabled", sram_enabled);
    v("chrrom_nametbls", chrrom_nametbls);
    v("vram_ciram_banks", vram_ciram_banks);
    v("vram_chrrom_banks", vram_chrrom_banks);
    v("mirroring", mirroring);
    v("nametbl0", nametbl0);
    v("nametbl1", nametbl1);
    v("timer", timer);
  }

 private:
  void apply_nametables(MemConfig& cfg);
};
