#pragma once
#include <cstdint>

// The two controller ports. A button byte holds one bit per button in the order the port shifts
// them out: A, B, Select, Start, Up, Down, Left, Right (bit 0 to bit 7), set = pressed.
struct Joypad {
  bool strobe = false;
  uint8_t buttons1 = 0;
  uint8_t buttons2 = 0;
  uint8_t button_idx1 = 0;  // next bit to report on port 1, 0..7; 8 once all are out
  uint8_t button_idx2 = 0;
  // Not saved: under the hardware rules a strobe written on the first half of an APU cycle
  // reaches the controllers only on the clock edge after the next CPU cycle; until then it
  // waits here, with the tick count from which it is seen. It lasts no longer than the write's
  // instruction, and the bus passes it on before anything outside looks.
  bool strobe_waiting = false;
  uint8_t strobe_waiting_value = 0;
  uint64_t strobe_due = 0;

  // While strobe is high the shift register keeps reloading, so the port reports A (bit 0).
  // Otherwise each read shifts out the next bit, with bit 6 set; once the eighth is out an
  // official controller shifts in 1s, so every further read reports 1 until the next strobe.
  static uint8_t read_port(bool strobe, uint8_t buttons, uint8_t& index) {
    if (strobe) return buttons & 1;
    if (index >= 8) return 0x41;
    uint8_t i = index++;
    return ((buttons >> i) & 1) | 0x40;
  }
  uint8_t read1() { return read_port(strobe, buttons1, button_idx1); }
  uint8_t read2() { return read_port(strobe, buttons2, button_idx2); }
  void write_strobe(uint8_t value) {
    strobe = (value & 1) != 0;
    if (strobe) button_idx1 = button_idx2 = 0;
  }

  template <class V>
  void fields(V& v) {
    v("strobe", strobe);
    v("buttons1", buttons1);
    v("buttons2", buttons2);
    v("button_idx1", button_idx1);
    v("button_idx2", button_idx2);
  }
};

// Sprite-DMA progress: the source page times 256 and the bytes still to copy (0 = idle).
struct OamDma {
  uint16_t start = 0;
  uint16_t offset = 0;

  template <class V>
  void fields(V& v) {
    v("start", start);
    v("offset", offset);
  }
};
