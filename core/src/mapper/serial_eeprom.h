#pragma once
// The two-wire serial EEPROMs on Bandai's boards, bit by bit as the console clocks them: the
// 24C02 (256 bytes, a device byte then an address, MSB first) and the X24C01 (128 bytes, seven
// address bits and a read bit straight after START, sent LSB first by Bandai's code and stored
// in that order, so the save bytes are where the game thinks they are).
//
// The console writes the clock (SCL) and its data level (SDA); the chip answers on its own SDA
// output. Data moves on SCL edges: a receiver samples on the rising edge, the chip changes its
// output after the falling edge. SDA falling while SCL stays high is START, rising is STOP.
// The record holds the bus state only; the bytes live with the board, which saves them as its
// battery file.
#include <cstdint>
#include <span>

#include "common/fields.h"
#include "common/state_check.h"

struct SerialEeprom {
  enum class Chip : uint8_t { None = 0, X24C01 = 1, C24C02 = 2 };
  // Device: the 24C02's device byte; Address: the word address (on the X24C01 with the read
  // bit); Write: data bytes to store; Read: bytes going out.
  enum class Mode : uint8_t { Idle = 0, Device = 1, Address = 2, Write = 3, Read = 4 };
  friend constexpr VariantNames<Chip, 3> variant_names(Chip) {
    return {"None", "X24C01", "C24C02"};
  }
  friend constexpr VariantNames<Mode, 5> variant_names(Mode) {
    return {"Idle", "Device", "Address", "Write", "Read"};
  }
  // bits: 0-7 data bits of the byte so far; 8 the byte is complete (its acknowledge clock
  // follows); 9 inside the acknowledge clock.
  static constexpr uint8_t kByteDone = 8;
  static constexpr uint8_t kInAck = 9;

  Chip chip = Chip::None;
  Mode mode = Mode::Idle;
  uint8_t bits = 0;
  uint8_t shift = 0;           // the byte coming in or going out
  uint8_t address = 0;         // the next byte's address
  bool console_acked = false;  // Read: the console asked for one more byte
  bool output = true;          // the chip's SDA: true = released (reads 1)
  bool scl = false;            // the console's last clock and data levels
  bool sda = false;

  // Bytes of the chip: 128, 256, or 0 without one.
  uint64_t size() const;
  // The console's new clock and data levels, as written to the control register.
  void drive(std::span<uint8_t> memory, bool new_scl, bool new_sda);

  void validate(StateCheck& check) const { check.range("bits", bits, 0, kInAck); }

  template <class V>
  void fields(V& v) {
    v("chip", chip);
    v("mode", mode);
    v("bits", bits);
    v("shift", shift);
    v("address", address);
    v("console_acked", console_acked);
    v("output", output);
    v("scl", scl);
    v("sda", sda);
  }

 private:
  bool lsb_first() const { return chip == Chip::X24C01; }
  uint8_t address_mask() const { return chip == Chip::X24C01 ? 0x7F : 0xFF; }
  void start();
  void rising_edge();
  void falling_edge(std::span<uint8_t> memory);
  void take_byte(std::span<uint8_t> memory);
  void load_byte(std::span<uint8_t> memory);
  void put_bit();
};
