/*
 * Programs the board in two steps: a write at $8000 stores a decoded command, and later writes at
 * $A000 apply their value to whatever it selects. Bank values go into the windows, counter values
 * into the fields the header's IRQ stepping uses, and sound writes pass on to psg.
 */
#include "mapper/sunsoft_fme_7.h"

#include "mapper/two_bit_mirroring.h"

namespace {

using Command = SunsoftFME7::Command;

// Splits the number into kind and page so that write_parameter can use the page as it stands:
// command 10 becomes Prg1 page 1, the window at $A000.
Command decode_command(uint8_t value) {
  const uint8_t n = value & 0x0F;
  if (n < 8) return {Command::Kind::Chr, n};
  switch (n) {
    case 8: return {Command::Kind::Prg0, 0};
    case 9:
    case 10:
    case 11: return {Command::Kind::Prg1, uint8_t(n - 9)};
    case 12: return {Command::Kind::Nametbl, 0};
    case 13: return {Command::Kind::IrqCtrl, 0};
    case 14: return {Command::Kind::IrqLo, 0};
    default: return {Command::Kind::IrqHi, 0};
  }
}

}  // namespace

SunsoftFME7::SunsoftFME7(const CartHeader&, MemConfig& cfg) {
  cfg.prg = Banking::create(4, cfg.prg.data_size, 0x2000, 0x8000);
  cfg.prg.set_page(3, cfg.prg.banks_count - 1);
  cfg.chr = Banking::create(8, cfg.chr.data_size, 0x400, 0);
}

// Writes reach here from $6000-$7FFF too while that page shows ROM; only $8000-$FFFF is decoded.
void SunsoftFME7::write(MemConfig& cfg, uint16_t addr, uint8_t value) {
  if (addr < 0x8000) return;
  switch (addr & 0xE000) {
    case 0x8000: command = decode_command(value); break;
    case 0xA000: write_parameter(cfg, value); break;
    case 0xC000: psg.write_select(value); break;
    default: psg.write_data(value); break;
  }
}

// The command stays selected, so further parameter writes load the same register.
void SunsoftFME7::write_parameter(MemConfig& cfg, uint8_t value) {
  switch (command.kind) {
    case Command::Kind::Chr: cfg.chr.set_page(command.value, value); break;
    case Command::Kind::Prg0: select_6000_page(cfg, value); break;
    case Command::Kind::Prg1: cfg.prg.set_page(command.value, value & 0x3F); break;
    case Command::Kind::Nametbl: cfg.ciram.set_mirroring(two_bit_mirroring(value)); break;
    case Command::Kind::IrqCtrl:
      irq_enabled = value & 0x01;
      irq_counter_enabled = value & 0x80;
      irq_requested.clear();
      break;
    // Both halves load the live counter, so while irq_counter_enabled is set it can step between
    // the two writes.
    case Command::Kind::IrqLo: irq_count = uint16_t((irq_count & 0xFF00) | value); break;
    case Command::Kind::IrqHi: irq_count = uint16_t((irq_count & 0x00FF) | (value << 8)); break;
  }
}

// The $6000 page lives in the PRG-RAM window's one page, which then holds an offset into PRG-RAM
// or into PRG-ROM.
void SunsoftFME7::select_6000_page(MemConfig& cfg, uint8_t value) {
  sram_banked = value & 0x40;
  sram_enabled = value & 0x80;
  const uint64_t bank = value & 0x3F;
  if (sram_banked) {
    cfg.sram.set_page(0, bank);
  } else if (!cfg.sram.bankings.empty()) {
    // Stored directly because the bank must wrap and scale by PRG-ROM's geometry, not the RAM
    // window's: with 16 banks of 8 KB, value $13 gives bank 3, offset $6000.
    cfg.sram.bankings[0] = (bank & (cfg.prg.banks_count - 1)) << cfg.prg.bank_size_shift;
  }
}

CpuTarget SunsoftFME7::map_cpu_addr(MemConfig& cfg, uint16_t addr) {
  if (addr >= 0x8000) return CpuTarget::prg(cfg.prg.translate(addr));
  if (addr < 0x6000) return CpuTarget::none();
  // The offset does not tell which array it belongs to; sram_banked does, so the two must change
  // together.
  const uint64_t offset = cfg.sram.translate(addr);
  return sram_banked ? CpuTarget::sram(sram_enabled, offset) : CpuTarget::prg(offset);
}

void SunsoftFME7::validate(StateCheck& check) const {
  check.record("psg", psg);
  // These limits match what decode_command yields; write_parameter uses the value as a page index.
  if (command.kind == Command::Kind::Chr) check.range("command", command.value, 0, 7);
  if (command.kind == Command::Kind::Prg1) check.range("command", command.value, 0, 2);
}
