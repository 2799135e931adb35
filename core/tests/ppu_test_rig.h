#pragma once
// A PPU on a small test cartridge, with a board that records what the PPU asks of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cart/cart.h"
#include "frame/master_palette.h"
#include "mapper/mapper.h"
#include "ppu/ppu.h"
#include "test_cart.h"

struct BoardEvent {
  enum class Kind : uint8_t {
    Map,
    State,
    NewScanline,
    ClockScanline,
    Ctrl,
    Mask,
    BoardRead,
    BoardWrite
  };
  Kind kind;
  uint64_t line;  // the PPU's scanline and dot when the call came
  uint64_t dot;
  uint32_t value;  // address, state, register value or key
  friend bool operator==(const BoardEvent&, const BoardEvent&) = default;
};

// Default mapping (CHR and nametable RAM), plus two optional ranges that test the other target
// kinds: $2800-$2BFF as the board's own memory, $2C00-$2FFF as a fixed byte.
class RecordingBoard final : public Mapper {
 public:
  const Ppu* ppu = nullptr;
  bool recording = true;
  bool own_memory_ranges = false;
  std::vector<BoardEvent> events;
  std::vector<uint8_t> own_memory = std::vector<uint8_t>(0x400, 0);

  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    log(BoardEvent::Kind::Map, addr);
    if (own_memory_ranges && addr >= 0x2800 && addr < 0x2C00)
      return PpuTarget::board(addr - 0x2800);
    if (own_memory_ranges && addr >= 0x2C00) return PpuTarget::byte(0xA5);
    return Mapper::map_ppu_addr(cfg, addr);
  }
  uint8_t ppu_read(uint64_t key) override {
    log(BoardEvent::Kind::BoardRead, uint32_t(key));
    return own_memory.at(key);
  }
  void ppu_write(uint64_t key, uint8_t value) override {
    log(BoardEvent::Kind::BoardWrite, uint32_t(key));
    own_memory.at(key) = value;
  }
  void notify_ppu_state(PpuState state) override { log(BoardEvent::Kind::State, uint32_t(state)); }
  void notify_new_scanline() override { log(BoardEvent::Kind::NewScanline, 0); }
  void clock_scanline() override { log(BoardEvent::Kind::ClockScanline, 0); }
  void notify_ppuctrl(uint8_t value) override { log(BoardEvent::Kind::Ctrl, value); }
  void notify_ppumask(uint8_t value) override { log(BoardEvent::Kind::Mask, value); }
  std::string_view type_name() const override { return "Recording"; }

  std::vector<BoardEvent> of_kind(BoardEvent::Kind kind) const {
    std::vector<BoardEvent> out;
    for (const BoardEvent& e : events)
      if (e.kind == kind) out.push_back(e);
    return out;
  }

 private:
  void log(BoardEvent::Kind kind, uint32_t value) {
    if (!recording) return;
    events.push_back({kind, ppu ? ppu->scanline : 0, ppu ? ppu->cycle : 0, value});
  }
};

struct RigOptions {
  CartTiming timing = CartTiming::NTSC;         // NTSC, PAL, World or Dendy
  Mirroring mirroring = Mirroring::Horizontal;  // or Vertical or FourScreen, as a header says
  bool chr_ram = true;
};

// An 8 KB CHR memory (all zero) and the nametable RAM the arrangement needs, behind a
// RecordingBoard.
inline Cart make_test_cart(const RigOptions& opt) {
  Cart cart = load_cart(TestImage{.chr_banks = uint8_t(opt.chr_ram ? 0 : 1),
                                  .flags6 = mirroring_flags(opt.mirroring),
                                  .nes2 = true,
                                  .byte11 = uint8_t(opt.chr_ram ? 0x07 : 0),  // 64 << 7 bytes
                                  .byte12 = nes2_timing(opt.timing)});
  cart.mapper = std::make_unique<RecordingBoard>();
  return cart;
}

struct PpuRig {
  Cart cart;
  Ppu ppu;
  RecordingBoard& board;

  explicit PpuRig(RigOptions opt = {})
      : cart(make_test_cart(opt)), ppu(&cart), board(static_cast<RecordingBoard&>(*cart.mapper)) {
    board.ppu = &ppu;
  }
  PpuRig(const PpuRig&) = delete;
  PpuRig& operator=(const PpuRig&) = delete;

  void set_address(uint16_t addr) {
    ppu.write_register(0x2006, uint8_t(addr >> 8));
    ppu.write_register(0x2006, uint8_t(addr));
  }
  void write_vram(uint16_t addr, const std::vector<uint8_t>& bytes) {
    set_address(addr);
    for (uint8_t b : bytes) ppu.write_register(0x2007, b);
  }
  void fill_vram(uint16_t addr, uint16_t count, uint8_t value) {
    set_address(addr);
    for (uint16_t i = 0; i < count; ++i) ppu.write_register(0x2007, value);
  }
  // A palette or CHR byte as stored, read past the $2007 buffer.
  uint8_t read_vram(uint16_t addr) {
    set_address(addr);
    ppu.read_register(0x2007);
    set_address(addr);
    return ppu.read_register(0x2007);
  }
  // Sets a scroll position with the usual $2000 / $2005 writes.
  void set_scroll(uint8_t ctrl, uint8_t scroll_x, uint8_t scroll_y) {
    ppu.read_register(0x2002);
    ppu.write_register(0x2000, ctrl);
    ppu.write_register(0x2005, scroll_x);
    ppu.write_register(0x2005, scroll_y);
  }
  void write_sprite(unsigned n, uint8_t y, uint8_t tile, uint8_t attr, uint8_t x) {
    ppu.write_register(0x2003, uint8_t(n * 4));
    for (uint8_t b : {y, tile, attr, x}) ppu.write_register(0x2004, b);
  }
  // Hides all 64 sprites below the picture.
  void clear_sprites() {
    for (unsigned n = 0; n < 64; ++n) write_sprite(n, 0xF8, 0, 0, 0);
  }

  void tick(uint64_t n = 1) {
    for (uint64_t i = 0; i < n; ++i) ppu.tick();
  }
  // Ticks until the PPU is about to process the given dot.
  void run_to(uint64_t line, uint64_t dot) {
    for (uint64_t guard = 0; guard < 2 * 341 * 312; ++guard) {
      if (ppu.scanline == line && ppu.cycle == dot) return;
      ppu.tick();
    }
    FAIL() << "never reached line " << line << " dot " << dot;
  }
  // Ticks until the next frame_ready and clears it; returns the number of dots it took.
  uint64_t run_frame() {
    for (uint64_t dots = 1; dots <= 2 * 341 * 312; ++dots) {
      ppu.tick();
      if (ppu.frame_ready.take()) return dots;
    }
    ADD_FAILURE() << "no frame completed";
    return 0;
  }

  RGBColor pixel(uint64_t px, uint64_t line) const {
    auto bytes = ppu.frame().pixel_bytes();
    const uint64_t at = (px + line * 256) * 4;
    EXPECT_EQ(bytes[at + 3], 255) << "pixel " << px << "," << line << " was not drawn";
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
  }
};

inline RGBColor color(uint8_t index) {
  return kMasterPalette[index];
}
