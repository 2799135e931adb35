// The MMC5's PPU side: pattern fetches through the sprite or background set or the extended
// attributes, the nametable sources, and the scanline counter driven by the PPU's notifications.
#include <algorithm>

#include "mapper/mmc5.h"

namespace {

// Bits 6-9 all set: one of the 64 attribute bytes at the end of a nametable.
constexpr bool is_attribute(uint16_t addr) {
  return (addr & 0x03C0) == 0x03C0;
}

// A 2-bit palette repeated in all four quadrants of an attribute byte.
constexpr uint8_t spread_palette(uint8_t palette) {
  return uint8_t((palette & 3) * 0x55);
}

// ExRAM as a nametable while it is not one: every byte reads 0.
constexpr std::array<uint8_t, 1024> kNoNametable{};

}  // namespace

PpuTarget MMC5::map_ppu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr < 0x2000) return PpuTarget::chr(pattern_offset(addr));
  return map_nametable(cfg, addr);
}

uint64_t MMC5::pattern_offset(uint16_t addr) const {
  const bool fetching_bg = ppu_data_sub && ppu_state == PpuState::FetchBg;
  if (exram_mode == ExRamMode::NametblEx && fetching_bg) {
    // Extended attributes: the tile's ExRAM byte picks a 4 KB CHR bank (bits 0-5) within the
    // 256 KB block of $5130.
    const uint64_t offset = uint64_t(extended_attribute() & 0x3F) * 0x1000 +
                            uint64_t(chr_select_hi) * 0x40000 + (addr & 0x0FFF);
    return spr_banks.data_size != 0 ? offset % spr_banks.data_size : offset;
  }
  // Only 8x16 sprites keep the background set apart. In vertical blank, where the CPU reaches
  // CHR through $2007, the set written last is seen.
  const bool background_set =
      ppu_spr_16 && ppu_data_sub &&
      (ppu_state == PpuState::FetchBg || (ppu_state == PpuState::Vblank && last_selected_bg_regs));
  return (background_set ? bg_banks : spr_banks).translate(addr);
}

PpuTarget MMC5::map_nametable(MemConfig& cfg, uint16_t addr) {
  const bool attribute = is_attribute(addr);
  if (exram_mode == ExRamMode::NametblEx && ppu_data_sub) {
    // The attribute fetch after a tile fetch takes the palette from the tile's ExRAM byte.
    if (attribute) return PpuTarget::byte(spread_palette(extended_attribute() >> 6));
    last_nametbl_addr = addr;
  }
  switch (nametbls_mapping[(addr >> 10) & 3]) {
    case NametblMapping::CiRam0:
    case NametblMapping::CiRam1: return PpuTarget::ciram(cfg.ciram.translate(addr));
    case NametblMapping::ExRam:
      if (exram_mode == ExRamMode::Nametbl || exram_mode == ExRamMode::NametblEx) {
        return PpuTarget::board(addr - 0x2000u);
      }
      return PpuTarget::byte(0);
    case NametblMapping::FillMode:
      return PpuTarget::byte(attribute ? spread_palette(fill_mode_palette_id) : fill_mode_tile_id);
  }
  return PpuTarget::byte(0);
}

// Outside the extended-attribute mode the mapping follows only the registers, the sprite size and
// the rendering bits: the background fetches take the background set with 8x16 sprites while
// rendering, the sprite fetches the sprite set.
FetchPage MMC5::fetch_page(const MemConfig& cfg, PpuState phase, unsigned page) {
  if (exram_mode == ExRamMode::NametblEx) return FetchPage::none();
  const uint16_t addr = uint16_t(page << 10);
  if (addr < 0x2000) {
    const bool background_set = ppu_spr_16 && ppu_data_sub && phase == PpuState::FetchBg;
    return FetchPage::chr((background_set ? bg_banks : spr_banks).translate(addr));
  }
  switch (nametbls_mapping[(addr >> 10) & 3]) {
    case NametblMapping::CiRam0:
    case NametblMapping::CiRam1: return FetchPage::ciram(cfg.ciram.translate(addr));
    case NametblMapping::ExRam:
      return FetchPage::bytes(exram_mode == ExRamMode::Nametbl ? exram.data()
                                                               : kNoNametable.data());
    case NametblMapping::FillMode:
      fill_page.fill(fill_mode_tile_id);
      std::fill(fill_page.begin() + 0x3C0, fill_page.end(), spread_palette(fill_mode_palette_id));
      return FetchPage::bytes(fill_page.data());
  }
  return FetchPage::none();
}

// The line compare raises the IRQ only from a notify_new_scanline; a raised IRQ falls on the
// next frame's start or end.
PpuNoteEvents MMC5::ppu_note_events() const {
  if (irq_requested.is_present()) return {0, true};
  if (!irq_enabled) return {kIrqSteady, false};
  // The first call of a frame starts the count at 0; each later one counts one, wrapping at 256:
  // the call that makes it the compare value raises the IRQ.
  const auto calls_before = [](uint8_t from, uint8_t to) {
    return uint64_t(uint8_t(to - from - 1));
  };
  if (ppu_in_frame) return {calls_before(irq_count, irq_value), false};
  return {1 + calls_before(0, irq_value), false};
}

void MMC5::notify_ppumask(uint8_t value) {
  const bool rendering = (value & 0x18) != 0;
  if (rendering && !ppu_data_sub) {
    end_frame();
  } else if (!rendering) {
    ppu_in_frame = false;
  }
  ppu_data_sub = rendering;
}

void MMC5::notify_ppu_state(PpuState state) {
  if (state == PpuState::Vblank) end_frame();
  ppu_state = state;
}

// Dot 3 of every rendered line. The first call of a frame (on the pre-render line) starts it;
// line N then counts N + 1, so a compare value V matches on line V - 1.
void MMC5::notify_new_scanline() {
  if (!ppu_in_frame) {
    end_frame();
    ppu_in_frame = true;
    return;
  }
  ++irq_count;
  if (irq_count != irq_value) return;
  irq_pending = true;
  if (irq_enabled) irq_requested.set();
}
