// The MMC5's CPU side: construction, the registers, PRG banking and the CHR bank sets.
#include "mapper/mmc5.h"

namespace {

// Where CPU slots 1-4 ($8000, $A000, $C000, $E000) take their bank from in each PRG mode: the
// register (index into prg_selects) and how many 8 KB slots that register's bank spans. A slot
// inside a larger bank also takes that register's ROM / RAM bit.
struct SlotSource {
  uint8_t reg;
  uint8_t span;
};
constexpr SlotSource kSlotSources[4][4] = {
    {{4, 4}, {4, 4}, {4, 4}, {4, 4}},  // Bank32kb: $5117
    {{2, 2}, {2, 2}, {4, 2}, {4, 2}},  // Bank16kb: $5115, $5117
    {{2, 2}, {2, 2}, {3, 1}, {4, 1}},  // BankMixed: $5115, $5116, $5117
    {{1, 1}, {2, 1}, {3, 1}, {4, 1}},  // Bank8kb: $5114-$5117
};

constexpr uint64_t kSlots = 5;  // $6000, $8000, $A000, $C000, $E000

}  // namespace

MMC5::MMC5(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  // PRG-RAM can appear in any slot but the last, so its window spans $6000-$DFFF.
  cfg.sram = Banking::create(4, cfg.sram.data_size, 0x2000, 0x6000);
  spr_banks = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  bg_banks = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  ex_attr_bank = Banking::create(1, cfg.chr.data_size, 0x1000, 0);
  update_prg(cfg);
  update_chr();
}

MMC5::AccessTarget MMC5::slot_target(uint64_t slot) const {
  if (slot == 0) return AccessTarget::SRam;
  if (slot >= 4) return AccessTarget::Prg;
  const auto mode = static_cast<size_t>(prg_mode) & 3;
  return prg_selects[kSlotSources[mode][slot - 1].reg].first;
}

CpuTarget MMC5::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr < 0x6000) return CpuTarget::none();
  // The chip takes any access to the NMI vector as the end of the frame.
  if ((addr & 0xFFFE) == 0xFFFA) end_frame();
  const uint64_t slot = uint64_t(addr - 0x6000) >> 13;
  if (slot_target(slot) == AccessTarget::Prg) return CpuTarget::prg(cfg.prg.translate(addr));
  // A bank on a chip the board does not carry answers nothing. Writes reach the RAM only while
  // both write locks hold their unlock patterns; reads never depend on them.
  if (!ram_page(cfg.sram.data_size, slot_bank(slot))) return CpuTarget::none();
  const bool writable = sram_write_lock1 && sram_write_lock2;
  return CpuTarget::sram(true, cfg.sram.translate(addr), writable);
}

// ROM slots read plainly, except where the PCM takes the bytes read ($8000-$BFFF in read mode)
// and at the NMI vector, whose read ends the frame.
bool MMC5::prg_reads_plain(uint16_t first, uint16_t size) const {
  const uint32_t last = uint32_t(first) + size - 1;
  if (first < 0x8000 || last > 0xFFFF) return false;
  if (last >= 0xFFFA && first <= 0xFFFB) return false;
  if (pcm.read_mode && first < 0xC000) return false;
  // A range inside one 8 KB slot.
  const uint64_t slot = uint64_t(first - 0x6000) >> 13;
  if (slot != (uint64_t(last - 0x6000) >> 13)) return false;
  return slot_target(slot) == AccessTarget::Prg;
}

// The bank a slot's register gives it: slot 0 from $5113, slots 1-4 from the mode's register, the
// register's bank spanning several slots in the larger modes.
uint64_t MMC5::slot_bank(uint64_t slot) const {
  if (slot == 0) return prg_selects[0].second;
  const auto mode = static_cast<size_t>(prg_mode) & 3;
  const SlotSource source = kSlotSources[mode][(slot - 1) & 3];
  const uint64_t within = (slot - 1) & (source.span - 1);
  return (prg_selects[source.reg].second & ~uint64_t(source.span - 1)) | within;
}

// The chip sends bit 2 of a RAM bank number to one of two chip enables and bits 1-0 to RAM
// A14-A13. Which of those the board wires depends on its RAM: one 8 KB chip (EKROM), an 8 KB chip
// in each socket (ETROM), one 32 KB chip (EWROM); 64 KB and more (two 32 KB chips, or the
// homebrew sizes of NES 2.0 headers) are one linear block. A bank with no chip gives none.
std::optional<uint64_t> MMC5::ram_page(uint64_t ram_bytes, uint64_t bank) {
  const bool second_chip = (bank & 4) != 0;
  switch (ram_bytes) {
    case 0x2000: return second_chip ? std::nullopt : std::optional<uint64_t>(0);
    case 0x4000: return second_chip ? 1 : 0;
    case 0x8000: return second_chip ? std::nullopt : std::optional<uint64_t>(bank & 3);
    default:
      if (ram_bytes < 0x2000) return std::nullopt;
      return bank & (ram_bytes / 0x2000 - 1);
  }
}

// Slot k shows page k of the sram window or page k - 1 of the prg window.
void MMC5::update_prg(MemConfig& cfg) {
  for (uint64_t slot = 0; slot < kSlots; ++slot) {
    const uint64_t bank = slot_bank(slot);
    if (slot_target(slot) == AccessTarget::SRam) {
      cfg.sram.set_page(slot, ram_page(cfg.sram.data_size, bank).value_or(0));
    } else {
      cfg.prg.set_page(slot - 1, bank);
    }
  }
}

// Both sets follow the mode. A bank of n KB takes its number, in n KB units, from the last
// register of its group of n: in 8 KB mode R7 (R11) alone, in 4 KB mode R3 and R7 (R11 twice),
// in 2 KB mode R1, R3, R5, R7 (R9, R11, twice); in 1 KB mode each register is one page. The
// background set has four registers and shows them in both 4 KB halves.
void MMC5::update_chr() {
  const uint64_t span = uint64_t(8) >> (static_cast<unsigned>(chr_mode) & 3);
  for (uint64_t page = 0; page < 8; ++page) {
    const uint64_t group_last = page | (span - 1);
    const uint64_t within = page & (span - 1);
    spr_banks.set_page(page, chr_selects[group_last] * span + within);
    bg_banks.set_page(page, chr_selects[8 + (group_last & 3)] * span + within);
  }
}

void MMC5::write_nametable_sources(MemConfig& cfg, uint8_t value) {
  for (uint64_t i = 0; i < 4; ++i) {
    const auto source = static_cast<NametblMapping>((value >> (2 * i)) & 3);
    nametbls_mapping[i] = source;
    if (source == NametblMapping::CiRam0 || source == NametblMapping::CiRam1) {
      cfg.ciram.set_page(i, static_cast<uint64_t>(source));
    }
  }
}

void MMC5::cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr >= 0x5C00 && addr <= 0x5FFF) {
    // As a nametable, ExRAM takes CPU writes only while the PPU is inside a frame.
    const bool as_nametable =
        exram_mode == ExRamMode::Nametbl || exram_mode == ExRamMode::NametblEx;
    if (exram_mode == ExRamMode::CpuReadWrite || (as_nametable && ppu_in_frame)) {
      exram[addr - 0x5C00] = value;
    }
    return;
  }
  if (addr <= 0x5015) {
    write_sound(addr, value);
    return;
  }
  switch (addr) {
    case 0x5100:
      prg_mode = static_cast<PrgMode>(value & 3);
      update_prg(cfg);
      break;
    case 0x5101:
      chr_mode = static_cast<ChrMode>(value & 3);
      update_chr();
      break;
    case 0x5102: sram_write_lock1 = (value & 3) == 2; break;
    case 0x5103: sram_write_lock2 = (value & 3) == 1; break;
    case 0x5104: exram_mode = static_cast<ExRamMode>(value & 3); break;
    case 0x5105: write_nametable_sources(cfg, value); break;
    case 0x5106: fill_mode_tile_id = value; break;
    case 0x5107: fill_mode_palette_id = value & 3; break;
    case 0x5113:
      prg_selects[0] = {AccessTarget::SRam, value & 15};
      update_prg(cfg);
      break;
    case 0x5114:
    case 0x5115:
    case 0x5116:
      prg_selects[addr - 0x5113] = (value & 0x80) ? PrgSelect{AccessTarget::Prg, value & 127}
                                                  : PrgSelect{AccessTarget::SRam, value & 15};
      update_prg(cfg);
      break;
    case 0x5117:
      prg_selects[4] = {AccessTarget::Prg, value & 127};
      update_prg(cfg);
      break;
    case 0x5130: chr_select_hi = value & 3; break;
    case 0x5203: irq_value = value; break;
    case 0x5204:
      irq_enabled = (value & 0x80) != 0;
      if (!irq_enabled) {
        irq_requested.clear();
      } else if (irq_pending) {
        irq_requested.set();
      }
      break;
    case 0x5205: multiplicand = value; break;
    case 0x5206: multiplier = value; break;
    default:
      if (addr >= 0x5120 && addr <= 0x512B) {
        chr_selects[addr - 0x5120] = value;
        // Sprites and background keep separate sets only with 8x16 sprites.
        last_selected_bg_regs = addr >= 0x5128 && ppu_spr_16;
        update_chr();
      }
      break;
  }
}

uint8_t MMC5::cpu_read(uint16_t addr) {
  if (addr >= 0x5C00 && addr <= 0x5FFF) {
    const bool readable =
        exram_mode == ExRamMode::CpuReadWrite || exram_mode == ExRamMode::CpuReadOnly;
    return readable ? exram[addr - 0x5C00] : 0xFF;
  }
  const unsigned product = unsigned(multiplicand) * multiplier;
  switch (addr) {
    case 0x5010: return pcm.read_control();
    case 0x5015:
      return uint8_t((pulse1.length.count > 0 ? 0x01 : 0) | (pulse2.length.count > 0 ? 0x02 : 0));
    case 0x5204: return read_irq_status();
    case 0x5205: return uint8_t(product);
    case 0x5206: return uint8_t(product >> 8);
    default: return 0xFF;
  }
}

// Reading the status acknowledges the interrupt.
uint8_t MMC5::read_irq_status() {
  const uint8_t status = uint8_t((irq_pending ? 0x80 : 0) | (ppu_in_frame ? 0x40 : 0));
  irq_pending = false;
  irq_requested.clear();
  return status;
}

void MMC5::end_frame() {
  ppu_in_frame = false;
  irq_pending = false;
  irq_requested.clear();
  irq_count = 0;
}

void MMC5::validate(StateCheck& check) const {
  check.record("spr_banks", spr_banks, 0x0000, 0x2000);
  check.record("bg_banks", bg_banks, 0x0000, 0x2000);
  check.record("pulse1", pulse1);
  check.record("pulse2", pulse2);
  check.range("cycles", cycles, 0, kSoundFrameLastCycle);
}
