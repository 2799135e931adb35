#pragma once
#include <cstdint>

// What is plugged into the controller ports besides the two standard controllers. Not saved:
// the front end chooses it, and a loaded state keeps the running console's devices.
struct PortDevices {
  enum class Adapter : uint8_t {
    None,
    // NES Four Score: each port shifts out 24 bits after a strobe: its own controller, then
    // player 3's (port 1) or 4's (port 2), then a signature that tells the adapter is there.
    FourScore,
    // Famicom expansion-port adapter, simple protocol: players 3 and 4 on bit 1 of $4016 and
    // $4017, alongside players 1 and 2 on bit 0.
    FamicomFourPlayers,
  };
  Adapter adapter = Adapter::None;
  uint8_t buttons3 = 0;
  uint8_t buttons4 = 0;
  uint8_t reads1 = 0;  // bits shifted out of port 1 since the strobe (Four Score 0..24, else 0..8)
  uint8_t reads2 = 0;

  // A Zapper on port 2 in place of controller 2. The aim is in picture pixels; off the
  // picture (-1) the sensor sees no light.
  bool zapper = false;
  int16_t zapper_x = -1;
  int16_t zapper_y = -1;
  bool zapper_trigger = false;

  // The Four Score's signatures in the order they are shifted out (bit 0 first): the 20th read
  // of $4016 and the 19th of $4017 are 1. Games that assemble the bits MSB first see $10 / $20.
  static constexpr uint8_t kFourScoreSignature1 = 0x08;
  static constexpr uint8_t kFourScoreSignature2 = 0x04;
  // A Zapper's sensor keeps reporting light for about this many lines after the beam drew a
  // bright spot under it.
  static constexpr int kZapperSenseLines = 20;

  void strobe() { reads1 = reads2 = 0; }

  // One serial bit of a Four Score port: the main controller, the extra one, the signature,
  // then 1s.
  static uint8_t four_score_bit(uint8_t main, uint8_t extra, uint8_t signature, uint8_t& reads) {
    const uint8_t n = reads;
    if (n < 24) ++reads;
    if (n < 8) return (main >> n) & 1;
    if (n < 16) return (extra >> (n - 8)) & 1;
    if (n < 24) return (signature >> (n - 16)) & 1;
    return 1;
  }
  // Bit 0 of an expansion-port controller's next report: its buttons, then 1s.
  static uint8_t simple_bit(uint8_t buttons, uint8_t& reads) {
    const uint8_t n = reads;
    if (n >= 8) return 1;
    ++reads;
    return (buttons >> n) & 1;
  }
};
