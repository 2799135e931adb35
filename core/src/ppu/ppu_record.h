#pragma once
// The picture processor's saved state: the record a save state lists, in save order.
#include <array>
#include <cstdint>

#include "common/fields.h"
#include "common/presence.h"
#include "ppu/render/renderer.h"

// The shared first/second-write toggle of $2005 and $2006.
enum class WriteLatch : uint8_t { FirstWrite = 0, SecondWrite = 1 };
constexpr VariantNames<WriteLatch, 2> variant_names(WriteLatch) {
  return {"FirstWrite", "SecondWrite"};
}

struct PpuRecord {
  Renderer renderer;
  uint16_t v = 0;  // current VRAM address / scroll position
  uint16_t t = 0;  // scroll latch, same layout
  uint8_t x = 0;   // fine X scroll, 0-7
  WriteLatch w = WriteLatch::FirstWrite;
  uint8_t ctrl = 0;
  uint8_t mask = 0;              // the mask in force
  uint8_t mask_tmp = 0;          // last $2001 value, waiting out its delay
  uint8_t mask_write_delay = 0;  // dots until mask_tmp takes effect; 0 = none pending
  uint8_t stat = 0;              // bit 7 vblank, bit 6 sprite-0 hit, bit 5 overflow
  uint8_t oam_addr = 0;
  uint8_t data_buf = 0;  // $2007 read buffer
  std::array<uint8_t, 32> palettes{};
  std::array<uint8_t, 256> oam{};
  uint8_t oam_sprite_limit = 255;  // in-range sprites kept per line; the front end may set 8
  uint64_t scanline = 0;
  uint64_t last_scanline = 261;  // the pre-render line: 261, or 311 under PAL timing
  uint64_t cycle = 0;            // the dot the next tick processes, 0-340
  bool in_odd_frame = false;
  Presence nmi_tmp;
  Presence nmi_requested;
  bool vblank_suppress = false;
  bool nmi_suppress = false;
  Presence frame_ready;
  // The data bus between the CPU and the PPU's registers holds the last value driven on it; the
  // write-only registers read it back and the status and palette reads fill their missing bits
  // from it. Its charge leaks away: each bit falls to 0 about 600 ms after it was last driven to
  // 1. Used by the hardware rules only (the default rules leave it at 0).
  uint8_t io_latch = 0;
  // Per bit of io_latch (bit 0 first): frames since it was last driven to 1.
  std::array<uint8_t, 8> io_latch_age{};

  template <class V>
  void fields(V& visit) {
    visit("renderer", renderer);
    visit("v", v);
    visit("t", t);
    visit("x", x);
    visit("w", w);
    visit("ctrl", ctrl);
    visit("mask", mask);
    visit("mask_tmp", mask_tmp);
    visit("mask_write_delay", mask_write_delay);
    visit("stat", stat);
    visit("oam_addr", oam_addr);
    visit("data_buf", data_buf);
    visit("palettes", palettes);
    visit("oam", oam);
    visit("oam_sprite_limit", oam_sprite_limit);
    visit("scanline", scanline);
    visit("last_scanline", last_scanline);
    visit("cycle", cycle);
    visit("in_odd_frame", in_odd_frame);
    visit("nmi_tmp", nmi_tmp);
    visit("nmi_requested", nmi_requested);
    visit("vblank_suppress", vblank_suppress);
    visit("nmi_suppress", nmi_suppress);
    visit("frame_ready", frame_ready);
    // Added after states were first written: an older state loads with both at power-up.
    AddedField latch_field{io_latch};
    visit("io_latch", latch_field);
    AddedField latch_age_field{io_latch_age};
    visit("io_latch_age", latch_age_field);
  }
};
