// run_dots processes stretches of dots in spans; the result must be what ticking every dot
// gives. Two PPUs on twin cartridges follow the same script of register accesses: one ticks dot
// by dot, the other runs the same dots through run_dots in stretches of random length, and after
// every stretch every saved field and every board call so far must agree; the pictures must
// agree after every scripted step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "mapper/mmc2.h"
#include "mapper/mmc3.h"
#include "mapper/mmc5.h"
#include "mapper/namco129_163.h"
#include "mapper/nrom.h"
#include "mapper/sunsoft4.h"
#include "mapper/vrc6.h"
#include "ppu_test_rig.h"
#include "saved_fields_compare.h"

namespace {

// Records every call the PPU makes, with the line and dot it came on; not a board of the table, so
// the PPU makes every call. With `latches` it banks CHR like an MMC4: each 4 KB half shows one of
// two 4 KB banks, switched by fetches of $xFD8-$xFDF and $xFE8-$xFEF after the fetch itself.
class SpanBoard final : public Mapper {
 public:
  SpanBoard(const Ppu* const* ppu, bool latches) : ppu_(ppu), latches_(latches) {}

  std::vector<BoardEvent> events;
  uint64_t latch_switches = 0;

  PpuTarget map_ppu_addr(MemConfig& cfg, uint16_t addr) override {
    log(BoardEvent::Kind::Map, addr);
    if (!latches_ || addr >= 0x2000) return Mapper::map_ppu_addr(cfg, addr);
    const unsigned half = addr >> 12;
    const uint64_t offset = (2 * half + latch_[half]) * 0x1000 + (addr & 0x0FFF);
    const unsigned before = latch_[half];
    if ((addr & 0x0FF8) == 0x0FD8) latch_[half] = 0;
    if ((addr & 0x0FF8) == 0x0FE8) latch_[half] = 1;
    latch_switches += latch_[half] != before;
    return PpuTarget::chr(offset);
  }
  void notify_ppu_state(PpuState state) override { log(BoardEvent::Kind::State, uint32_t(state)); }
  void notify_new_scanline() override { log(BoardEvent::Kind::NewScanline, 0); }
  void clock_scanline() override { log(BoardEvent::Kind::ClockScanline, 0); }
  void notify_ppuctrl(uint8_t value) override { log(BoardEvent::Kind::Ctrl, value); }
  void notify_ppumask(uint8_t value) override { log(BoardEvent::Kind::Mask, value); }
  std::string_view type_name() const override { return "SpanBoard"; }

 private:
  void log(BoardEvent::Kind kind, uint32_t value) {
    const Ppu* p = *ppu_;
    events.push_back({kind, p ? p->scanline : 0, p ? p->cycle : 0, value});
  }
  const Ppu* const* ppu_;
  bool latches_;
  uint8_t latch_[2] = {1, 1};
};

// The saved fields in which two boards of type B differ.
using BoardCompare = std::vector<std::string> (*)(Mapper&, Mapper&);
template <class B>
std::vector<std::string> board_differs(Mapper& a, Mapper& b);

struct TwinSetup {
  RigOptions rig;
  uint16_t mapper = 0;  // the table's board for it, unless `logging`
  BoardCompare compare_boards = board_differs<NROM>;
  bool logging = false;  // a SpanBoard instead
  bool latches = false;
  uint8_t chr_rom_banks = 0;  // 8 KB units; 0 is CHR-RAM
  uint8_t chr_ram_shift = 7;  // NES 2.0: 64 << 7 = 8 KB
  // Reshapes the CHR window after the cartridge is loaded (bank size, page banks).
  std::function<void(Cart&)> shape_chr;
};

// A table board with numbered CHR-ROM, and the logging board.
TwinSetup table_board(uint16_t mapper, BoardCompare compare, uint8_t chr_rom_banks) {
  TwinSetup s;
  s.mapper = mapper;
  s.compare_boards = compare;
  s.chr_rom_banks = chr_rom_banks;
  return s;
}
TwinSetup logging_board(bool latches = false, uint8_t chr_rom_banks = 0) {
  TwinSetup s;
  s.logging = true;
  s.latches = latches;
  s.chr_rom_banks = chr_rom_banks;
  return s;
}

// One PPU with its cartridge and board.
struct Side {
  Cart cart;
  std::unique_ptr<Ppu> ppu;
  SpanBoard* logger = nullptr;
  const Ppu* ppu_ptr = nullptr;

  explicit Side(const TwinSetup& s)
      : cart(load_cart(TestImage{.mapper = s.mapper,
                                 .prg_banks = 8,
                                 .chr_banks = s.chr_rom_banks,
                                 .flags6 = mirroring_flags(s.rig.mirroring),
                                 .nes2 = true,
                                 .byte11 = uint8_t(s.chr_rom_banks == 0 ? s.chr_ram_shift : 0),
                                 .byte12 = nes2_timing(s.rig.timing)})) {
    // Patterned CHR, different in every bank, so that tiles and banks show.
    for (size_t i = 0; i < cart.chr.size(); ++i)
      cart.chr[i] = uint8_t(i * 13 + (i >> 4) + i / 4096);
    if (s.shape_chr) s.shape_chr(cart);
    if (s.logging) {
      auto board = std::make_unique<SpanBoard>(&ppu_ptr, s.latches);
      logger = board.get();
      cart.mapper = std::move(board);
    }
    ppu = std::make_unique<Ppu>(&cart);
    ppu_ptr = ppu.get();
  }
};

template <class B>
std::vector<std::string> board_differs(Mapper& a, Mapper& b) {
  return differing_fields(static_cast<B&>(a), static_cast<B&>(b));
}

// The reference ticks; the other runs the same dots through run_dots in random stretches.
class Twin {
 public:
  explicit Twin(const TwinSetup& s, unsigned seed = 1)
      : ref_(s), spans_(s), compare_boards_(s.logging ? nullptr : s.compare_boards), rng_(seed) {}

  Ppu& ref() { return *ref_.ppu; }
  SpanBoard& ref_logger() { return *ref_.logger; }
  Mapper& ref_board() { return *ref_.cart.mapper; }
  template <class F>
  void both(F f) {
    f(ref_);
    f(spans_);
  }
  void write(uint16_t reg, uint8_t value) {
    both([&](Side& s) { s.ppu->write_register(reg, value); });
  }
  uint8_t read(uint16_t reg) {
    const uint8_t a = ref_.ppu->read_register(reg);
    const uint8_t b = spans_.ppu->read_register(reg);
    EXPECT_EQ(a, b) << "read of " << std::hex << reg << " at line " << std::dec << ref().scanline
                    << " dot " << ref().cycle;
    return a;
  }
  // Distinct colours in the reference picture.
  size_t colours() {
    const auto bytes = ref_.ppu->frame().pixel_bytes();
    std::vector<uint32_t> seen;
    for (size_t i = 0; i < bytes.size(); i += 4)
      seen.push_back(uint32_t(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16));
    std::sort(seen.begin(), seen.end());
    return size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
  }
  // A CPU write to the board; the bus tells the PPU its windows may change.
  void board_write(uint16_t addr, uint8_t value) {
    both([&](Side& s) {
      cpu_write(s.cart, addr, value);
      s.ppu->board_windows_may_change();
    });
  }
  void set_vram(uint16_t addr, const std::vector<uint8_t>& bytes) {
    write(0x2006, uint8_t(addr >> 8));
    write(0x2006, uint8_t(addr));
    for (uint8_t b : bytes) write(0x2007, b);
  }

  // Runs both until the reference is about to process (line, dot).
  void to(uint64_t line, uint64_t dot) {
    if (::testing::Test::HasFatalFailure()) return;
    uint64_t pending = 0;
    uint64_t stretch = next_stretch();
    for (uint64_t guard = 0; guard < 2 * 341 * 312; ++guard) {
      if (ref().scanline == line && ref().cycle == dot) break;
      ref().tick();
      if (++pending == stretch) {
        catch_up(pending);
        if (::testing::Test::HasFatalFailure()) return;
        pending = 0;
        stretch = next_stretch();
      }
    }
    ASSERT_TRUE(ref().scanline == line && ref().cycle == dot) << "never reached " << line;
    catch_up(pending);
    expect_same_picture();
  }
  // Runs both exactly `dots` dots, the spans in one stretch.
  void run_exactly(uint64_t dots) {
    if (::testing::Test::HasFatalFailure()) return;
    for (uint64_t i = 0; i < dots; ++i) ref().tick();
    catch_up(dots);
  }
  // Runs both over `count` starts of vertical blank.
  void frames(int count) {
    for (int f = 0; f < count && !::testing::Test::HasFatalFailure(); ++f) {
      to(0, 0);
      to(241, 2);
      both([](Side& s) { s.ppu->frame_ready.clear(); });
    }
  }
  void expect_same_picture() {
    const auto a = ref_.ppu->frame().pixel_bytes();
    const auto b = spans_.ppu->frame().pixel_bytes();
    const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
    EXPECT_EQ(at, a.end() - a.begin())
        << "pictures differ at pixel " << (at / 4) % 256 << "," << at / 1024;
  }

 private:
  uint64_t next_stretch() {
    // Short stretches end inside tiles and next to the line's special dots; long ones cover
    // whole lines and frames.
    return std::uniform_int_distribution<int>(0, 1)(rng_) == 0
               ? std::uniform_int_distribution<uint64_t>(1, 24)(rng_)
               : std::uniform_int_distribution<uint64_t>(1, 3000)(rng_);
  }
  void catch_up(uint64_t dots) {
    if (dots == 0) return;
    spans_.ppu->run_dots(dots);
    const auto differ = differing_fields(*ref_.ppu, *spans_.ppu);
    ASSERT_TRUE(differ.empty()) << "after " << dots << " dots to line " << ref().scanline << " dot "
                                << ref().cycle << ", first differing field " << differ.front();
    ASSERT_TRUE(ref_.cart.cfg == spans_.cart.cfg && ref_.cart.chr == spans_.cart.chr)
        << "cartridge windows or CHR-RAM differ at line " << ref().scanline;
    if (compare_boards_ != nullptr) {
      const auto board = compare_boards_(*ref_.cart.mapper, *spans_.cart.mapper);
      ASSERT_TRUE(board.empty()) << "board field " << board.front() << " differs at line "
                                 << ref().scanline << " dot " << ref().cycle;
    } else {
      ASSERT_EQ(ref_.logger->events.size(), spans_.logger->events.size())
          << "board calls up to line " << ref().scanline << " dot " << ref().cycle;
      ASSERT_TRUE(ref_.logger->events == spans_.logger->events)
          << "board calls differ up to line " << ref().scanline << " dot " << ref().cycle;
    }
  }

  Side ref_;
  Side spans_;
  BoardCompare compare_boards_;
  std::mt19937 rng_;
};

// Scroll position and nametable through the usual $2002 / $2005 / $2000 sequence.
void scroll(Twin& t, uint8_t ctrl, uint8_t fine_x, uint8_t y) {
  t.read(0x2002);
  t.write(0x2005, fine_x);
  t.write(0x2005, y);
  t.write(0x2000, ctrl);
}

// A busy picture: both nametables different, varied attributes, 32 palette colours, 64 sprites
// of every priority and flip, some overlapping, some past the right edge.
void paint(Twin& t, uint8_t fine_x = 5) {
  // 4 KB of names: every physical nametable whatever the mirroring.
  std::vector<uint8_t> names(0x1000);
  for (size_t i = 0; i < names.size(); ++i) names[i] = uint8_t(i * 7 + i / 32 + (i >> 9));
  t.set_vram(0x2000, names);
  std::vector<uint8_t> colors(32);
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = uint8_t((i * 11 + 1) & 0x3F);
  t.set_vram(0x3F00, colors);
  t.write(0x2003, 0);
  for (unsigned n = 0; n < 64; ++n)
    for (uint8_t b : {uint8_t(n * 3 + 10), uint8_t(n * 5), uint8_t(n & 0xE3), uint8_t(n * 4 + 2)})
      t.write(0x2004, b);
  scroll(t, 0x10, fine_x, 3);
}

// Register accesses in the middle of lines and frames: rendering switched off and on, scroll and
// address changes, pattern tables and sprite height switched, palette and OAM writes during
// rendering, $2002 polled for the sprite-0 hit.
void mid_frame_script(Twin& t) {
  t.write(0x2001, 0x1E);
  t.frames(1);
  uint8_t status = 0;
  for (uint64_t line = 0; line < 40; ++line) {
    for (uint64_t dot = 7; dot < 341; dot += 37) {
      t.to(line, dot);
      status |= t.read(0x2002);
    }
  }
  EXPECT_NE(status & 0x40, 0) << "the scene should hit sprite 0";
  t.to(40, 100);
  t.write(0x2001, 0x00);
  t.to(40, 203);
  t.write(0x2001, 0x1E);
  t.to(60, 13);
  t.write(0x2005, 77);
  t.write(0x2005, 21);
  t.to(80, 77);
  t.write(0x2006, 0x25);
  t.write(0x2006, 0x4B);
  t.to(100, 130);
  t.write(0x2000, 0x18);
  t.to(120, 250);
  t.write(0x2000, 0x30);
  t.to(130, 5);
  t.write(0x2006, 0x3F);
  t.write(0x2006, 0x05);
  t.write(0x2007, 0x21);
  t.to(140, 322);
  t.read(0x2007);
  t.write(0x2003, 0x40);
  t.write(0x2004, 0x55);
  t.to(150, 258);
  t.write(0x2001, 0x18);  // left columns clipped
  t.to(170, 330);
  t.write(0x2001, 0x1A);
  t.to(200, 1);
  t.write(0x2001, 0x16);
  t.to(220, 3);
  t.write(0x2001, 0x1E);
  t.write(0x2001, 0x0E);  // the second write restarts the delay
  t.to(261, 338);
  t.write(0x2001, 0x1E);
  t.frames(2);
}

TEST(PpuSpans, a_picture_under_every_mask_is_what_the_dots_draw) {
  Twin t(TwinSetup{});
  paint(t);
  for (uint8_t mask : {0x1E, 0x18, 0x1A, 0x1C, 0x0A, 0x14, 0x08, 0x10, 0x00, 0x06}) {
    SCOPED_TRACE(int(mask));
    t.write(0x2001, mask);
    t.frames(1);
    if (mask == 0x1E) {
      EXPECT_GT(t.colours(), 12u) << "the scene should show many colours";
    }
  }
}

// Stretches of every length from every dot of a tile, on a visible line and in the prefetch
// window, with rendering on, switched off on a tile's first dot, and off.
TEST(PpuSpans, stretches_of_every_length_from_every_dot_of_a_tile) {
  Twin t(TwinSetup{}, 17);
  paint(t);
  t.write(0x2001, 0x1E);
  t.frames(1);
  uint64_t line = 0;
  for (uint64_t start : {57, 313}) {
    for (uint64_t offset = 0; offset < 8; ++offset) {
      for (uint64_t length = 1; length <= 26; length += 5) {
        for (uint8_t off_mask : {0x1E, 0x00}) {
          t.to(line % 240, start + offset);
          // Lands three dots later, on the first dot of a tile when offset is 0.
          t.write(0x2001, off_mask);
          t.run_exactly(3);
          t.run_exactly(length);
          t.write(0x2001, 0x1E);
          line += 3;
        }
      }
    }
  }
  t.frames(1);
}

// Register accesses through a frame with rendering off: stretches of one to three tiles right
// after v moved to another tile, from a tile's first dot and from inside one, in both fetch
// windows; the pattern table switched; the backdrop changed between spans (directly and through
// its mirror at $3F10), with v moved each time. Ends at the end of the picture.
void unlit_script(Twin& t) {
  t.to(20, 0);
  t.write(0x2000, 0x00);
  uint64_t line = 21;
  for (uint64_t tiles = 1; tiles <= 3; ++tiles) {
    for (uint64_t dot : {1, 12, 241, 321, 324}) {
      t.to(line, dot);
      t.write(0x2006, uint8_t(0x21 + tiles));
      t.write(0x2006, uint8_t(dot * 3 + line));
      t.run_exactly(8 * tiles);
      line += 4;
    }
  }
  t.write(0x2000, 0x10);
  for (line = 90; line < 240; line += 13) {
    t.to(line, (line * 53) % 341);
    t.set_vram(line % 2 == 0 ? 0x3F00 : 0x3F10, {uint8_t(line * 5 & 0x3F)});
    t.write(0x2006, uint8_t(0x20 + (line & 0x0F)));
    t.write(0x2006, uint8_t(line * 7));
  }
  t.to(240, 0);
}

TEST(PpuSpans, lines_with_rendering_off_run_as_the_dots_do) {
  struct Case {
    const char* what;
    TwinSetup setup;
  };
  TwinSetup pal;
  pal.rig.timing = CartTiming::PAL;
  const Case cases[] = {
      {"a board that watches nothing", TwinSetup{}},
      {"PAL timing", pal},
      {"an MMC3 counting lines", table_board(4, board_differs<MMC3>, 8)},
      {"a board that watches everything", logging_board()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(c.setup, 29);
    paint(t);
    t.write(0x2001, 0x1E);
    t.frames(1);
    // Off before the sprite dot of a line whose sprite pixels for the next line wait already.
    t.to(30, 120);
    t.write(0x2001, 0x00);
    t.frames(2);
    unlit_script(t);
    EXPECT_GE(t.colours(), 8u) << "the backdrop changes should show";
    // On for part of a line and off again; on over the pre-render line and off in the next
    // frame's sprite dot.
    t.to(100, 77);
    t.write(0x2001, 0x1E);
    t.to(100, 300);
    t.write(0x2001, 0x00);
    t.to(t.ref().last_scanline, 2);
    t.write(0x2001, 0x0A);
    t.to(5, 257);
    t.write(0x2001, 0x00);
    t.frames(2);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PpuSpans, mid_frame_register_writes_land_on_the_same_dots) {
  struct Case {
    const char* what;
    TwinSetup setup;
  };
  const Case cases[] = {
      {"a board that watches nothing", TwinSetup{}},
      {"a board that watches everything", logging_board()},
      {"an MMC3 counting lines", table_board(4, board_differs<MMC3>, 8)},
      {"an MMC5 told of every fetch phase", table_board(5, board_differs<MMC5>, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(c.setup, 7);
    // MMC3: 1 KB CHR banks, the scanline IRQ every 20 lines. MMC5: 1 KB CHR pages.
    for (uint8_t r = 0; r < 6; ++r) {
      t.board_write(0x8000, r);
      t.board_write(0x8001, uint8_t(r * 9 + 3));
    }
    t.board_write(0xC000, 20);
    t.board_write(0xC001, 0);
    t.board_write(0xE001, 0);
    t.board_write(0x5101, 3);
    for (uint16_t r = 0; r < 12; ++r) t.board_write(uint16_t(0x5120 + r), uint8_t(r * 5 + 1));
    t.board_write(0x5204, 0x80);
    paint(t);
    mid_frame_script(t);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PpuSpans, chr_latches_switch_on_the_same_fetches) {
  struct Case {
    const char* what;
    TwinSetup setup;
  };
  const Case cases[] = {
      {"latches of the test board", logging_board(true, 2)},
      {"MMC2", table_board(9, board_differs<MMC2>, 4)},
      {"MMC4", table_board(10, board_differs<MMC2>, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(c.setup, 3);
    // Distinct FD and FE banks in both halves.
    for (uint16_t reg = 0xB000; reg <= 0xE000; reg += 0x1000)
      t.board_write(reg, uint8_t(reg >> 12));
    paint(t, 2);
    // Latch tiles on every row of both nametables, background and sprites.
    for (uint16_t row = 0; row < 30; ++row) {
      t.set_vram(uint16_t(0x2000 + row * 32 + (row % 7)), {0xFD, 0x11, 0xFE});
      t.set_vram(uint16_t(0x2000 + row * 32 + (row % 5) + 9), {0xFE, 0xFD});
      t.set_vram(uint16_t(0x2800 + row * 32 + (row % 3) + 20), {0xFE, 0xFD});
    }
    scroll(t, 0x10, 2, 100);
    t.write(0x2003, 8);
    for (uint8_t b : {60, 0xFD, 0, 100, 90, 0xFE, 0, 40}) t.write(0x2004, b);
    t.write(0x2001, 0x1E);
    t.frames(2);
    t.write(0x2000, 0x08);  // background from $0000, sprites from $1000
    t.frames(2);
    if (c.setup.logging) {
      EXPECT_GT(t.ref_logger().latch_switches, 1000u);
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PpuSpans, odd_frames_pal_timing_and_sprite_limits) {
  for (CartTiming timing : {CartTiming::NTSC, CartTiming::PAL}) {
    SCOPED_TRACE(timing == CartTiming::PAL ? "PAL" : "NTSC");
    TwinSetup s;
    s.rig.timing = timing;
    Twin t(s, 11);
    paint(t, 0);
    t.write(0x2001, 0x1E);
    t.frames(3);
    // Rendering off across the pre-render line's dot 339 in one frame, on in the next.
    t.to(t.ref().last_scanline, 300);
    t.write(0x2001, 0x00);
    t.frames(1);
    t.write(0x2001, 0x1E);
    t.frames(2);
    // Crowded lines with 8x16 sprites, drawn with and without the limit of 8.
    t.write(0x2003, 0);
    for (unsigned n = 0; n < 64; ++n)
      for (uint8_t b : {uint8_t(100 + n % 12), uint8_t(n * 2 + 1), uint8_t(n << 5), uint8_t(n * 3)})
        t.write(0x2004, b);
    t.write(0x2000, 0x20);
    t.frames(1);
    t.both([](Side& side) { side.ppu->oam_sprite_limit = 8; });
    t.frames(1);
  }
}

TEST(PpuSpans, restored_states_off_the_usual_schedule_run_as_the_dots_do) {
  struct Case {
    const char* what;
    std::function<void(Ppu&)> damage;
  };
  const Case cases[] = {
      {"fetch step out of phase", [](Ppu& p) { p.renderer.state = FetchStep::Attribute; }},
      {"a long queue of odd entries",
       [](Ppu& p) {
         for (uint8_t i = 0; i < 12; ++i) p.renderer.bg_fifo.push_back({uint8_t(i % 6), i});
       }},
      {"a short queue", [](Ppu& p) { p.renderer.bg_fifo.clear(); }},
      {"a tile with a palette out of range", [](Ppu& p) { p.renderer.data.palette_id = 9; }},
      {"sprite pixels waiting",
       [](Ppu& p) {
         for (unsigned c = 0; c < 256; c += 3)
           p.renderer.spr_scanline[c] =
               SpritePixel{uint8_t(c % 5), 6, SpritePriority::Front, c == 30};
       }},
  };
  for (const Case& c : cases) {
    for (uint8_t mask : {0x1E, 0x00}) {
      SCOPED_TRACE(std::string(c.what) + (mask == 0 ? ", rendering off" : ""));
      Twin t(TwinSetup{}, 5);
      paint(t);
      t.write(0x2001, mask);
      t.to(10, 5);
      // As a loaded state would: the fields change, then the PPU is linked again.
      t.both([&](Side& side) {
        c.damage(*side.ppu);
        side.ppu->attach(&side.cart);
      });
      t.frames(2);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(PpuSpans, bank_windows_of_every_shape_read_as_through_the_board) {
  struct Case {
    const char* what;
    uint8_t chr_rom_banks;
    uint8_t chr_ram_shift;
    std::function<void(Cart&)> shape;
  };
  const Case cases[] = {
      {"1 KB pages on scattered banks", 4, 0,
       [](Cart& c) {
         c.cfg.chr = Banking::create(8, c.chr.size(), 0x400, 0);
         for (uint64_t p = 0; p < 8; ++p) c.cfg.chr.set_page(p, p * 5 + 3);
       }},
      {"a memory smaller than its window", 0, 6, nullptr},
      {"banks smaller than a page", 1, 0,
       [](Cart& c) {
         c.cfg.chr = Banking::create(32, c.chr.size(), 0x100, 0);
         for (uint64_t p = 0; p < 32; ++p) c.cfg.chr.set_page(p, 31 - p);
       }},
      {"single-screen nametables", 0, 7,
       [](Cart& c) { c.cfg.ciram.set_mirroring(Mirroring::SingleScreenB); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwinSetup s;
    s.chr_rom_banks = c.chr_rom_banks;
    s.chr_ram_shift = c.chr_ram_shift;
    s.shape_chr = c.shape;
    Twin t(s, 9);
    paint(t);
    t.write(0x2001, 0x1E);
    t.frames(2);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// An MMC3 switching CHR banks and counting lines while the picture is drawn: the bus tells the
// PPU that the windows may have changed, and the spans must fetch through the new banks.
TEST(PpuSpans, bank_switches_mid_frame_are_seen_from_the_next_dot) {
  Twin t(table_board(4, board_differs<MMC3>, 16), 13);
  paint(t);
  t.board_write(0xC000, 7);
  t.board_write(0xC001, 0);
  t.board_write(0xE001, 0);
  t.write(0x2001, 0x1E);
  t.frames(1);
  for (uint64_t line = 3; line < 240; line += 17) {
    t.to(line, (line * 37) % 341);
    t.board_write(0x8000, uint8_t(line % 6 | (line & 0x80)));
    t.board_write(0x8001, uint8_t(line * 3));
    t.board_write(0xE000, 0);  // acknowledge
    t.board_write(0xE001, 0);
  }
  t.frames(1);
  EXPECT_GT(t.colours(), 12u);
}

// A board whose mapping follows only CPU writes has no field a fetch could change: the twins'
// windows, memories and pictures are compared.
std::vector<std::string> fields_untouched_by_the_ppu(Mapper&, Mapper&) {
  return {};
}

// Boards whose PPU mapping is their own but follows only their registers: the spans read pages
// built from the mapping (CHR-ROM in the nametables included), and bank writes mid-line change
// only the pages they move. Each case switches pattern pages, nametable pages and the nametable
// source on lines all over the picture.
TEST(PpuSpans, boards_mapping_from_their_registers_switch_banks_mid_line_as_the_dots_do) {
  struct Case {
    const char* what;
    TwinSetup setup;
    CpuWrites setup_writes;
    std::vector<uint16_t> registers;  // written mid-frame, in turn
    uint16_t source_register;         // toggles the nametable source
    uint8_t source_bits;
  };
  const Case cases[] = {
      {"VRC6a with CHR-ROM nametables",
       table_board(24, fields_untouched_by_the_ppu, 16),
       {{0xB003, 0x10}},
       {0xD000, 0xD001, 0xD002, 0xD003, 0xE000, 0xE001, 0xE002, 0xE003},
       0xB003,
       0x10},
      {"VRC6b in the mixed CHR mode",
       table_board(26, fields_untouched_by_the_ppu, 16),
       {{0xB003, 0x12}},
       {0xD000, 0xD002, 0xD001, 0xD003, 0xE000, 0xE002, 0xE001, 0xE003},
       0xB003,
       0x12},
      {"Namco 163",
       table_board(19, fields_untouched_by_the_ppu, 16),
       {{0xE800, 0x00}, {0xC000, 0x10}, {0xC800, 0xE0}, {0xD000, 0x21}, {0xD800, 0xE1}},
       {0x8000, 0x8800, 0x9000, 0xB800, 0xC000, 0xC800, 0xD000, 0xD800},
       0xC000,
       0xE0},
      {"Sunsoft 4 with CHR-ROM nametables",
       table_board(68, fields_untouched_by_the_ppu, 16),
       {{0xE000, 0x10}, {0xC000, 0x03}, {0xD000, 0x05}},
       {0x8000, 0x9000, 0xA000, 0xB000, 0xC000, 0xD000},
       0xE000,
       0x11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(c.setup, 17);
    for (auto [addr, value] : c.setup_writes) t.board_write(addr, value);
    paint(t);
    t.write(0x2001, 0x1E);
    t.frames(1);
    size_t next = 0;
    for (uint64_t line = 2; line < 240; line += 7) {
      t.to(line, (line * 53) % 341);
      const uint16_t reg = c.registers[next++ % c.registers.size()];
      t.board_write(reg, uint8_t(line * 3 + 1));
      if (line % 5 == 0)
        t.board_write(c.source_register, (line & 8) != 0 ? c.source_bits : uint8_t(0));
    }
    t.frames(1);
    EXPECT_GT(t.colours(), 12u);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
