#include "mapper/serial_eeprom.h"

uint64_t SerialEeprom::size() const {
  switch (chip) {
    case Chip::X24C01: return 128;
    case Chip::C24C02: return 256;
    case Chip::None: break;
  }
  return 0;
}

void SerialEeprom::drive(std::span<uint8_t> memory, bool new_scl, bool new_sda) {
  const bool old_scl = scl, old_sda = sda;
  scl = new_scl;
  sda = new_sda;
  if (chip == Chip::None || memory.size() < size()) return;
  if (old_scl && new_scl) {
    if (old_sda && !new_sda) start();
    if (!old_sda && new_sda) {  // STOP
      mode = Mode::Idle;
      output = true;
    }
  } else if (!old_scl && new_scl) {
    rising_edge();
  } else if (old_scl && !new_scl) {
    falling_edge(memory);
  }
}

// START, also in the middle of a transfer: the 24C02 waits for its device byte, the X24C01 for
// the address.
void SerialEeprom::start() {
  mode = chip == Chip::X24C01 ? Mode::Address : Mode::Device;
  bits = 0;
  shift = 0;
  output = true;
}

void SerialEeprom::rising_edge() {
  switch (mode) {
    case Mode::Idle: break;
    case Mode::Read:
      if (bits < kByteDone) {
        ++bits;  // the console samples the bit on our output
      } else if (bits == kByteDone) {
        console_acked = !sda;  // the console's acknowledge: 0 asks for the next byte
        bits = kInAck;
      }
      break;
    default:
      if (bits < kByteDone) {
        shift = lsb_first() ? uint8_t((shift >> 1) | (sda << 7)) : uint8_t((shift << 1) | sda);
        ++bits;
      }
      break;
  }
}

void SerialEeprom::falling_edge(std::span<uint8_t> memory) {
  if (mode == Mode::Idle) return;
  if (mode == Mode::Read) {
    if (bits == kInAck) {
      if (console_acked) {
        load_byte(memory);
      } else {
        mode = Mode::Idle;
        output = true;
      }
    } else if (bits == kByteDone) {
      output = true;  // the console drives the acknowledge
      address = uint8_t((address + 1) & address_mask());
    } else if (bits > 0) {
      put_bit();
    }
    return;
  }
  if (bits == kByteDone) {
    take_byte(memory);
  } else if (bits == kInAck) {
    output = true;
    bits = 0;
    shift = 0;
  }
}

// The falling edge after a received byte's eighth bit: act on it and acknowledge (drive 0 for the
// ninth clock), or fall idle on a device byte of another device.
void SerialEeprom::take_byte(std::span<uint8_t> memory) {
  Mode next = mode;
  switch (mode) {
    case Mode::Device:
      if ((shift & 0xF0) != 0xA0) {
        mode = Mode::Idle;
        output = true;
        return;
      }
      next = (shift & 1) ? Mode::Read : Mode::Address;
      break;
    case Mode::Address:
      if (chip == Chip::X24C01) {
        address = shift & 0x7F;
        next = (shift & 0x80) ? Mode::Read : Mode::Write;
      } else {
        address = shift;
        next = Mode::Write;
      }
      break;
    default:  // Write. The whole chip counts as one page, and bytes go on until STOP.
      memory[address & address_mask()] = shift;
      address = uint8_t((address + 1) & address_mask());
      break;
  }
  output = false;
  bits = kInAck;
  console_acked = true;  // in Read, the first byte goes out after our own acknowledge
  mode = next;
}

void SerialEeprom::load_byte(std::span<uint8_t> memory) {
  shift = memory[address & address_mask()];
  bits = 0;
  put_bit();
}

// The output for data bit `bits` of the byte going out.
void SerialEeprom::put_bit() {
  const int bit = lsb_first() ? bits : 7 - bits;
  output = (shift >> bit) & 1;
}
