#pragma once
// The MMC5's 8-bit PCM channel: a DAC the CPU sets by writing $5011, or, in read mode, by reading
// from $8000-$BFFF (every read there copies the byte on the data bus into the DAC, dummy reads
// included, so a chain of loads streams a sample). It has no timer of its own. A zero byte never
// reaches the DAC: it trips the channel's IRQ instead.
//
//   $5010  write  I......M  I: IRQ enable, M: read mode (0: $5011 writes)
//          read   I.......  I: IRQ tripped and enabled; the read clears the trip
//   $5011  write  the DAC level (write mode only)
#include <cstdint>

struct PcmMMC5 {
  // The DAC at power-up is random on the chip ($EF and $FF have been seen); 0 here, so that a
  // new console does not start with a step the filters must settle.
  uint8_t level = 0;
  bool read_mode = false;
  bool irq_enabled = false;
  bool irq_tripped = false;

  void write_control(uint8_t value) {
    read_mode = value & 0x01;
    irq_enabled = value & 0x80;
  }
  uint8_t read_control() {
    const uint8_t status = irq_line() ? 0x80 : 0x00;
    irq_tripped = false;
    return status;
  }
  void write_level(uint8_t value) {
    if (!read_mode) assign(value);
  }
  // Whether a CPU read of PRG at `addr` reaches the DAC.
  bool hears_prg_read(uint16_t addr) const { return read_mode && addr >= 0x8000 && addr < 0xC000; }
  // A CPU read of PRG at `addr` that gave `value`.
  void notify_prg_read(uint16_t addr, uint8_t value) {
    if (hears_prg_read(addr)) assign(value);
  }
  bool irq_line() const { return irq_tripped && irq_enabled; }
  uint8_t output() const { return level; }

  friend bool operator==(const PcmMMC5&, const PcmMMC5&) = default;

  template <class V>
  void fields(V& v) {
    v("level", level);
    v("read_mode", read_mode);
    v("irq_enabled", irq_enabled);
    v("irq_tripped", irq_tripped);
  }

 private:
  void assign(uint8_t value) {
    irq_tripped = value == 0;
    if (value != 0) level = value;
  }
};
