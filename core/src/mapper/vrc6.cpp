#include "mapper/vrc6.h"

#include <algorithm>

VRC6::VRC6(const CartHeader& header, MemConfig& cfg) : mapper(header.mapper) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
  vram_chrrom_banks = Banking::create(4, cfg.chr.data_size, 0x400, 0x2000);
  // The cartridge's nametable window as the header arranged it: 2 or 4 banks of CIRAM.
  vram_ciram_banks = cfg.ciram;
  update_chr(cfg);
  arrange_nametables();
}

void VRC6::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  // VRC6b swaps the two register-select lines.
  if (mapper == 26) addr = uint16_t((addr & ~3) | ((addr & 1) << 1) | ((addr >> 1) & 1));
  unsigned reg = addr & 3;
  switch (addr & 0xF000) {
    case 0x8000:
      cfg.prg.set_page(0, (value * 2) & 0x1E);
      cfg.prg.set_page(1, ((value * 2) & 0x1E) | 1);
      break;
    case 0x9000:
      if (reg == 3) {
        write_frequency_scale(value);
      } else {
        write_pulse(pulse1, reg, value);
      }
      break;
    case 0xA000:
      if (reg != 3) write_pulse(pulse2, reg, value);
      break;
    case 0xB000:
      if (reg == 3) {
        write_ppu_mode(cfg, value);
      } else {
        write_sawtooth(reg, value);
      }
      break;
    case 0xC000: cfg.prg.set_page(2, value & 0x1F); break;
    case 0xD000:
      chr_selects[reg] = value;
      update_chr(cfg);
      break;
    case 0xE000:
      chr_selects[4 + reg] = value;
      update_chr(cfg);
      // The nametable pages that come from R4-R7 follow the registers, as on the chip.
      arrange_nametables();
      show_nametables(cfg);
      break;
    default:
      if (reg == 0) irq.latch = value;
      if (reg == 1) irq.write_control(value);
      if (reg == 2) irq.acknowledge();
      break;
  }
}

void VRC6::write_pulse(PulseVRC6& pulse, unsigned reg, uint8_t value) {
  switch (reg) {
    case 0: pulse.write_control(value); break;
    case 1: write_vrc6_period_low(pulse.timer, value); break;
    default: pulse.write_period_high(value); break;
  }
}

void VRC6::write_sawtooth(unsigned reg, uint8_t value) {
  switch (reg) {
    case 0: sawtooth.acc_rate = value & 0x3F; break;
    case 1: write_vrc6_period_low(sawtooth.timer, value); break;
    default: sawtooth.write_period_high(value); break;
  }
}

// The two scale bits are a plain setting: bit 2 wins over bit 1, and neither means no shift.
void VRC6::write_frequency_scale(uint8_t value) {
  apu_halted = value & 0x01;
  apu_freq16 = value & 0x02;
  apu_freq256 = value & 0x04;
  uint8_t shift = apu_freq256 ? 8 : apu_freq16 ? 4 : 0;
  pulse1.freq_shift = pulse2.freq_shift = sawtooth.freq_shift = shift;
}

void VRC6::write_ppu_mode(MemConfig& cfg, uint8_t value) {
  switch (value & 3) {
    case 0: chr_mode = ChrMode::Bank1kb; break;
    case 1: chr_mode = ChrMode::Bank2kb; break;
    default: chr_mode = ChrMode::BankMixed; break;
  }
  nametbl_mode = value & 0x2F;
  nametbl_src = (value & 0x10) ? NametblSrc::ChrRom : NametblSrc::CiRam;
  chr_latch = value & 0x20;
  sram_enabled = value & 0x80;
  update_chr(cfg);
  arrange_nametables();
  show_nametables(cfg);
}

void VRC6::notify_cpu_cycle() {
  irq.step();
}

void VRC6::notify_cpu_cycles(uint64_t count) {
  irq.run(count);
}

// The output holds until the first channel clock that can move an audible level.
SoundStretch VRC6::sound_stretch() {
  uint64_t steps = SoundStretch::kHolds;
  if (!apu_halted) {
    steps = std::min({pulse1.calls_before_change(), pulse2.calls_before_change(),
                      sawtooth.calls_before_change()});
  }
  return {get_sample(), 0.0f, steps};
}

// The pulses' dividers take the count at once; the sawtooth steps clock by clock, since each of
// its clocks may add to the accumulator.
void VRC6::clock_channels(uint64_t count) {
  if (apu_halted) return;
  pulse1.advance(count);
  pulse2.advance(count);
  while (count != 0) {
    const uint64_t quiet = std::min<uint64_t>(sawtooth.timer.count, count);
    sawtooth.timer.count = uint16_t(sawtooth.timer.count - quiet);
    count -= quiet;
    if (count == 0) break;
    sawtooth.clock();
    --count;
  }
}

// A register that fills a 2 KB area shows itself in the first 1 KB and, with the latch bit, its
// odd neighbour in the second.
void VRC6::update_chr(MemConfig& cfg) {
  const auto& r = chr_selects;
  uint64_t odd = chr_latch ? 1 : 0;
  switch (chr_mode) {
    case ChrMode::Bank1kb:
      for (uint64_t page = 0; page < 8; ++page) cfg.chr.set_page(page, r[page]);
      break;
    case ChrMode::Bank2kb:
      for (uint64_t pair = 0; pair < 4; ++pair) {
        cfg.chr.set_page(pair * 2, r[pair]);
        cfg.chr.set_page(pair * 2 + 1, r[pair] | odd);
      }
      break;
    case ChrMode::BankMixed:
      for (uint64_t page = 0; page < 4; ++page) cfg.chr.set_page(page, r[page]);
      cfg.chr.set_page(4, r[4]);
      cfg.chr.set_page(5, r[4] | odd);
      cfg.chr.set_page(6, r[5]);
      cfg.chr.set_page(7, r[5] | odd);
      break;
  }
}

// The four nametable pages from R4-R7 by $B003 AND $2F; in the modes with bit 5 set, CIRAM gets
// a plain arrangement and CHR-ROM a matching one made of the registers and their odd neighbours.
void VRC6::arrange_nametables() {
  const auto& r = chr_selects;
  const bool from_chr = nametbl_src == NametblSrc::ChrRom;
  Banking& pages = from_chr ? vram_chrrom_banks : vram_ciram_banks;
  auto set = [&pages](uint64_t p0, uint64_t p1, uint64_t p2, uint64_t p3) {
    pages.set_page(0, p0);
    pages.set_page(1, p1);
    pages.set_page(2, p2);
    pages.set_page(3, p3);
  };
  auto arrange = [&](Mirroring ciram, uint64_t p0, uint64_t p1, uint64_t p2, uint64_t p3) {
    if (from_chr) {
      set(p0, p1, p2, p3);
    } else {
      pages.set_mirroring(ciram);
    }
  };
  switch (nametbl_mode) {
    case 0x00:
    case 0x06:
    case 0x07: set(r[6], r[6], r[7], r[7]); break;
    case 0x01:
    case 0x05: set(r[4], r[5], r[6], r[7]); break;
    case 0x02:
    case 0x03:
    case 0x04: set(r[6], r[7], r[6], r[7]); break;
    case 0x20:
    case 0x27: arrange(Mirroring::Vertical, r[6], r[6] | 1, r[7], r[7] | 1); break;
    case 0x23:
    case 0x24: arrange(Mirroring::Horizontal, r[6], r[7], r[6] | 1, r[7] | 1); break;
    case 0x28:
    case 0x2F: arrange(Mirroring::SingleScreenA, r[6], r[6], r[7], r[7]); break;
    case 0x2B:
    case 0x2C: arrange(Mirroring::SingleScreenB, r[6] | 1, r[7] | 1, r[6] | 1, r[7] | 1); break;
    default: break;  // the other settings leave the pages as they are
  }
}

// The cartridge's own nametable window keeps a copy of the board window in use, for the saved
// cartridge; the board's PPU mapping reads its own windows.
void VRC6::show_nametables(MemConfig& cfg) const {
  cfg.ciram = nametbl_src == NametblSrc::ChrRom ? vram_chrrom_banks : vram_ciram_banks;
}

void VRC6::validate(StateCheck& check) const {
  check.one_of("mapper", mapper, {24, 26});
  check.record("vram_chrrom_banks", vram_chrrom_banks, 0x2000, 0x1000);
  check.record("vram_ciram_banks", vram_ciram_banks, 0x2000, 0x1000);
  check.record("irq", irq);
  check.record("pulse1", pulse1);
  check.record("pulse2", pulse2);
  check.record("sawtooth", sawtooth);
}
