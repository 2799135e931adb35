#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "cart/cart.h"
#include "common/presence.h"
#include "common/state_check.h"
#include "frame/frame.h"
#include "mapper/board_hooks.h"
#include "mapper/mapper.h"
#include "ppu/fetch_pages.h"
#include "ppu/ppu_record.h"
#include "ppu/render/line_schedule.h"
#include "ppu/render/sprite_rows.h"
#include "ppu/vram_address.h"

// How a fetch reaches PPU memory: through the board's windows (the per-dot model), through the
// pages cached for the spans, or through those pages for a board whose latches no fetch moves
// (no look at the watched rows).
enum class FetchPath : uint8_t { Board, CachedPages, UnwatchedPages };

// The picture processor: the registers at $2000-$2007, scroll and address latches, palette RAM,
// OAM, the dot and line counters, vertical blank with its NMI, and the pixel pipeline. Everything
// it reads below $3000 goes through the cartridge board. Its saved state is the record it
// extends (ppu/ppu_record.h); the rest is the link to the cartridge, what it caches from it and
// the picture. Two engines run the line schedule (ppu/render/line_schedule.h) over the record:
// the per-dot reference, tick() (ppu/render/render_step.h, ppu/render/line_schedule.cpp), and
// the spans, run_dots() (ppu/dot_spans.cpp, ppu/render/tile_runs.h), which take the same named
// steps (the fetches, the scroll copies, the sprite dot) in larger pieces.
class Ppu : public PpuRecord {
 public:
  // Not saved: the cartridge the PPU reads through (owned by the bus) and the picture.
  Cart* cart = nullptr;

  // Power-up, linked to a cartridge.
  explicit Ppu(Cart* cart);
  // An unlinked PPU for a state decoder to fill; attach() must link it before it runs.
  Ppu();

  // Links the PPU to a cartridge and refreshes what it caches from the header. Used at power-up
  // and after a state is loaded.
  void attach(Cart* cart);
  // Console reset: scroll, control and mask registers and the frame position start over; OAM,
  // palettes, status and the renderer are kept.
  void reset();

  // Refuses loaded dot and line counters and queue lengths the dot path cannot run with.
  void validate(StateCheck& check) const;

  uint8_t read_register(uint16_t addr);
  void write_register(uint16_t addr, uint8_t value);
  inline void tick();
  // Processes the next n dots, with the result of n ticks: plain stretches in spans (whole tiles,
  // idle dots, idle lines), everything else dot by dot (ppu/dot_spans.cpp).
  void run_dots(uint64_t n);
  // With `on`, run_dots takes every dot through tick(): the reference the spans are held to.
  void set_per_dot(bool on) { per_dot_ = on; }
  // Called before every CPU-side board call, which may switch the windows the fetches read.
  void board_windows_may_change() { fetch_pages_.mark_stale(); }
  // How many dots, counted from the next one, may be processed before the CPU could see a
  // change: the dot that starts vertical blank (the picture flag, the status flag, the NMI), and
  // the dots on which a board watching the PPU is told of a line. The answer may be early, never
  // late, and is at least 1.
  uint64_t dots_until_event() const;
  // Whether a $2002 read made `ahead` dots from now (before those dots are processed) may be
  // answered now: no dot in between can change the status flags, and neither end lies on a dot
  // where a read races the start or end of vertical blank. The dots in between never look at
  // what the read changes (the vertical-blank flag it clears, the write latch), so running them
  // afterwards leaves the same state. With rendering on, the sprite-0 hit and the overflow flag
  // are predicted from where sprite 0 and crowded lines lie (it may answer no where no flag
  // would change, never yes where one would).
  // With a status read answered so from the current dot and nothing written since: the dots
  // ahead (exclusive) up to which reads are answered the same. ~0 (no bound) otherwise.
  uint64_t status_quiet_bound() const {
    const StatusQuiet& q = status_quiet_;
    const bool here =
        q.valid && q.scanline == scanline && q.cycle == cycle && q.writes == register_writes_;
    return here ? q.dots : ~uint64_t{0};
  }
  bool status_read_may_run_ahead(uint64_t ahead) {
    const StatusQuiet& q = status_quiet_;
    if (!q.valid || q.scanline != scanline || q.cycle != cycle || q.writes != register_writes_)
        [[unlikely]]
      find_status_quiet_dots();
    return ahead < q.dots;
  }

  // The hardware's own register behaviour (the I/O latch, the palette read buffer, OAM attribute
  // bits, the NMI-enable races) in place of the simpler default rules. Not saved.
  void set_hardware_rules(bool on) { hardware_ = on; }
  bool hardware_rules() const { return hardware_; }

  const Frame& frame() const { return frame_; }
  // The colour table pixels are drawn with from now on (not saved: it belongs to the player).
  void set_colors(const Frame::ColorTable& colors) {
    frame_.set_colors(colors);
    frame_.set_emphasis(mask >> 5);
    bg_colors_.valid = false;
  }

 private:
  using ColumnBits = std::array<uint64_t, 4>;  // one bit per column of a line
  static constexpr uint8_t kStatVblank = 0x80;
  static constexpr uint8_t kStatSprite0Hit = 0x40;
  static constexpr uint8_t kStatOverflow = 0x20;
  // PPUMASK bits; the two "left" bits show their layer in the leftmost 8 pixels too.
  static constexpr uint8_t kMaskGreyscale = 0x01;
  static constexpr uint8_t kMaskBgLeft = 0x02;
  static constexpr uint8_t kMaskSpritesLeft = 0x04;
  static constexpr uint8_t kMaskBg = 0x08;
  static constexpr uint8_t kMaskEmphasis = 0xE0;  // red, green, blue emphasis
  static constexpr uint8_t kMaskSprites = 0x10;
  static constexpr uint8_t kMaskRendering = kMaskBg | kMaskSprites;
  static constexpr uint64_t kLastDot = line_schedule::kLastDot;
  static constexpr uint64_t kVblankLine = line_schedule::kVblankLine;
  static constexpr uint64_t kVisibleLines = line_schedule::kVisibleLines;

  // Background colours of the palettes and mask in force, two pixels at a time: entry
  // (a + 16 * b) holds the stored form of background entry a and then of entry b (an entry is
  // palette * 4 + pixel). Rebuilt when either has changed since the last span.
  struct BgColors {
    std::array<uint64_t, 256> pairs{};
    std::array<uint8_t, 16> palettes{};  // what it was built from
    uint8_t background_on = 0;
    bool valid = false;
  };

  Frame frame_;
  // Cached from the header when linked, so no dot reads the header.
  bool pal_timing_ = false;
  bool chr_writable_ = false;
  // Which board calls have an effect; an unlinked PPU assumes all of them.
  PpuHooks hooks_;
  bool per_dot_ = false;
  bool hardware_ = false;
  FetchPages fetch_pages_;
  FetchSource fetch_source_ = FetchSource::None;
  // Inside a span for a board that gives all its fetch pages: its fetch-phase and line
  // notifications wait until the span's end (deliver_notes) instead of stopping the span.
  bool defer_notes_ = false;
  struct NotesFrom {
    uint64_t line = 0;
    uint64_t dot = 0;
    bool rendering = false;
  };
  NotesFrom notes_from_;
  BgColors bg_colors_;
  SpriteRows sprite_rows_;
  // One bit per column of spr_scanline that may hold a sprite pixel: set for every pixel the
  // sprite fetch stores, cleared when the line is emptied, all set for a state from outside.
  ColumnBits sprite_columns_{~0ull, ~0ull, ~0ull, ~0ull};
  // Whether sprite 0 may have stored pixels in spr_scanline: set when its row is stored, cleared
  // with the line, set for a state from outside.
  bool sprite0_stored_ = true;
  // Register writes, resets and links so far: with the dot, what status_quiet_dots depends on.
  uint64_t register_writes_ = 0;
  // The last answer of status_quiet_dots and what it was worked out for.
  struct StatusQuiet {
    uint64_t scanline = 0;
    uint64_t cycle = 0;
    uint64_t writes = 0;
    uint64_t dots = 0;
    bool valid = false;
  };
  StatusQuiet status_quiet_;
  // Per kind of line, the dots of the board calls this board has (for dots_until_event).
  // Unlinked: every call.
  line_schedule::BoardCallDots board_call_dots_ =
      line_schedule::board_call_dots(line_schedule::kBoardCalls);
  bool board_calls_ = true;  // whether any list above holds a dot
  // The board's only calls are its scanline clocks: the next event is the clock that may raise
  // its IRQ (Mapper::scanline_clocks_until_irq), not every line's.
  bool scanline_clocks_only_ = false;
  // Dots from here until the board call on `dot` of the rendered line `ahead` lines after the
  // next one has been processed; an early answer when it lies beyond the next frame's picture.
  uint64_t dots_until_line_call(uint64_t ahead, uint64_t dot) const;
  // Inlined where the bus asks for the next event (ppu/ppu.cpp).
  [[gnu::always_inline]] inline uint64_t dots_until(uint64_t line, uint64_t dot) const;
  // The lines whose sprite dot clocks the board's counter: the picture's and the pre-render.
  static constexpr uint64_t kClockedLines = 241;

  bool rendering_enabled() const { return (mask & kMaskRendering) != 0; }
  // For status_read_may_run_ahead (ppu/status_ahead.cpp): how many dots from the current one a
  // status read may lie ahead, and the first dots of the picture part (counted from the
  // pre-render line's dot 0, a line n at (n + 1) * 341) on which a flag may rise.
  [[gnu::noinline]] void find_status_quiet_dots();
  uint64_t status_quiet_dots();
  uint64_t first_sprite0_hit_dot(uint64_t from) const;
  uint64_t first_sprite0_column(uint64_t first_column) const;
  uint64_t first_overflow_dot(uint64_t from);
  // Whether a dot tells the board of the fetch phase, and of the new line, in place.
  bool notes_phase_now() const { return hooks_.ppu_state && !defer_notes_; }
  bool notes_line_now() const { return hooks_.new_scanline && !defer_notes_; }
  bool sprite_pixels_may_wait() const {
    return (sprite_columns_[0] | sprite_columns_[1] | sprite_columns_[2] | sprite_columns_[3]) != 0;
  }

  // Dot work (ppu/ppu.cpp and ppu/render/).
  template <bool kDrawsPixels>
  [[gnu::always_inline]] inline void render_step(bool rendering);
  // The rare dot work stays out of line (and out of the inlined dot path's registers).
  [[gnu::noinline]] void render_schedule_step(bool rendering);
  [[gnu::noinline]] void vblank_line_dot();
  // The pre-render line's flag clearing: the three status flags come down, OAMADDR goes to 0.
  void clear_flags_at_end_of_vblank() {
    stat = 0;
    oam_addr = 0;
  }
  [[gnu::noinline]] void apply_delayed_mask();
  [[gnu::noinline]] void end_line();

  // Spans (ppu/dot_spans.cpp): each processes 1 to n dots, stopping at the end of a line, except
  // that whole lines nothing watches may run on (lit_line, unlit_lines).
  uint64_t run_span(uint64_t n);
  // Around a span for a board whose notifications wait: where it starts, and then the
  // notifications of its dots.
  [[gnu::noinline]] void defer_notes();
  [[gnu::noinline]] void deliver_notes();
  void deliver_line_notes(uint64_t line, uint64_t from, uint64_t to,
                          std::optional<PpuState>& phase);
  [[gnu::noinline]] uint64_t dots_until_note_event(uint64_t best) const;
  template <bool kVisibleLine>
  uint64_t rendered_line_span(uint64_t n);
  template <bool kVisibleLine>
  uint64_t unlit_stretch(uint64_t n);
  uint64_t unlit_lines(uint64_t n);
  void lit_line();
  template <line_schedule::LitStep kStep>
  inline void lit_step();
  uint64_t vblank_line_span(uint64_t n);
  uint64_t idle_lines_span(uint64_t n);
  void sprite_dot(bool rendering);

  // Whole tiles (ppu/render/tile_runs.h; their colours in ppu/render/tile_colors.cpp).
  void quiet_work(line_schedule::LineKind kind, uint64_t from, uint64_t to);
  inline bool tile_run_ready() const;
  template <bool kDrawsPixels>
  inline void tile_run_watched(uint64_t tiles, bool rendering);
  template <bool kDrawsPixels>
  void tile_run_direct(uint64_t tiles);
  template <bool kDrawsPixels, bool kSprites>
  void direct_tiles(uint64_t tiles);
  inline void unlit_fetches(uint64_t tiles);
  inline void fill_backdrop(uint8_t* out, uint64_t pixels);
  inline uint32_t queued_tile_entries() const;
  inline void requeue_after_run(uint32_t older, uint32_t newer);
  // What a tile's pixels depend on, fixed for a span.
  struct TileColors {
    const uint64_t* pairs;  // bg_colors_.pairs
    unsigned fine_x_shift;  // 4 * x: entries are 4 bits
    bool left_background;   // mask bit 1
  };
  inline TileColors tile_colors() const;
  template <bool kSprites>
  inline void draw_tile(uint8_t* out, uint64_t shown_tiles, const TileColors& colors);
  inline void draw_backdrop(uint8_t* out, const TileColors& colors);
  [[gnu::noinline]] void draw_sprite_columns(uint64_t px0, unsigned columns, uint32_t shown,
                                             uint8_t* out);
  inline uint8_t fetch_byte(uint16_t addr);
  inline uint8_t fetch_page_byte(uint16_t addr);
  template <bool kDrawsPixels>
  [[gnu::always_inline]] inline void fetch_window_dot(bool rendering);
  void refresh_bg_colors();

  // Background (ppu/render/background.h).
  inline void pop_bg_pixel();
  template <FetchPath kPath = FetchPath::Board>
  inline void fetch_background(bool rendering);
  inline void push_tile_pixels();
  template <FetchPath kPath>
  inline uint8_t fetch_read(uint16_t addr);
  template <FetchPath kPath>
  inline uint8_t sprite_fetch_read(uint16_t addr);
  inline uint8_t sprite_fetch_byte(uint16_t addr);
  inline uint8_t sprite_page_byte(uint16_t addr);
  template <FetchPath kPath>
  inline void fetch_nametable_byte();
  template <FetchPath kPath>
  inline void fetch_attribute_byte();
  template <FetchPath kPath>
  inline void fetch_pattern_low();
  template <FetchPath kPath>
  inline void fetch_pattern_high(bool rendering);
  inline void copy_horizontal_scroll();
  inline void start_next_row();

  // Sprites (ppu/render/sprites.cpp).
  void evaluate_sprites();
  void evaluate_sprites_from_rows();
  // A sprite's row for the line: pixel k (0-3) in byte k, and the columns x to x + 7 it gets.
  struct SpriteRow {
    uint64_t pixels;
    unsigned free;
  };
  void fetch_sprites(bool rendering);
  void fetch_sprites_once();
  template <FetchPath kPath>
  SpriteRow fetch_sprite_row(const Sprite& sprite, ColumnBits& opaque);
  void store_sprite_row(const Sprite& sprite, const SpriteRow& row, unsigned columns);
  void clear_sprite_line();

  // Pixel composition (ppu/render/render_step.h; the sprite case in ppu/render/pixel.cpp).
  inline void output_pixel(uint64_t px, bool rendering);
  uint8_t compose_with_sprite(uint64_t px, BgPixel bg, const SpritePixel& spr);
  static inline uint8_t background_entry(BgPixel bg);

  // Registers (ppu/registers.cpp).
  void store_register(uint16_t addr, uint8_t value);
  [[gnu::noinline]] uint8_t read_register_hardware(uint16_t addr);
  [[gnu::noinline]] void write_register_hardware(uint16_t addr, uint8_t value);
  // The I/O latch takes `value` on the bits in `driven`; a bit driven to 1 starts its decay over.
  void drive_io_latch(uint8_t driven, uint8_t value);
  [[gnu::noinline]] void decay_io_latch();
  uint8_t read_status();
  uint8_t read_data();
  // `vblank_seen`: the vertical-blank flag as the write meets it.
  void write_ctrl(uint8_t value, bool vblank_seen);
  void write_scroll(uint8_t value);
  void write_address(uint8_t value);
  void write_data(uint8_t value);
  void advance_after_data_access();

  // PPU memory (ppu/ppu.cpp).
  inline uint8_t read_memory(uint16_t addr);
  void write_memory(uint16_t addr, uint8_t value);
  inline uint8_t read_board(uint16_t addr);
  uint8_t read_board_mapped(uint16_t addr);
  // After a mapping call at addr: a watched row may have moved a latch, so the pages are looked
  // at again at once (a span may go on reading them).
  void after_mapping_call(uint16_t addr) {
    if (hooks_.fetch_watch.contains(addr)) [[unlikely]] {
      fetch_pages_.mark_stale();
      fetch_pages_.refresh_if_needed(linked_cart(), fetch_source_);
    }
  }
  void write_board(uint16_t addr, uint8_t value);
  Mapper& board();
  Cart& linked_cart();
};

// One dot. Kept in the header so the bus's per-cycle loop can inline it; the line work it
// dispatches to lives out of line.
[[gnu::always_inline]] inline void Ppu::tick() {
  // Register writes cannot happen inside a dot and the delayed mask lands after the dot's work,
  // so one look at the mask serves the whole dot.
  const bool rendering = rendering_enabled();
  if (scanline < kVisibleLines) {
    render_step<true>(rendering);
  } else if (scanline == kVblankLine) {
    vblank_line_dot();
  } else if (scanline == last_scanline) {
    render_step<false>(rendering);
  }
  if (mask_write_delay != 0) [[unlikely]]
    apply_delayed_mask();
  if (++cycle > kLastDot) [[unlikely]]
    end_line();
}

// The default mapping needs no board code: pattern tables from CHR, nametables from CIRAM.
[[gnu::always_inline]] inline uint8_t Ppu::read_board(uint16_t addr) {
  if (hooks_.maps_ppu_addr) [[unlikely]]
    return read_board_mapped(addr);
  if (addr < 0x2000) return read_wrapped(cart->chr, cart->cfg.chr.translate(addr));
  return read_wrapped(cart->ciram, cart->cfg.ciram.translate(addr));
}

// v is not cut to 14 bits: an address stepped past $3FFF reads 0 and ignores writes.
inline uint8_t Ppu::read_memory(uint16_t addr) {
  if (addr < 0x3000) return read_board(addr);
  if (addr >= 0x3F00 && addr < 0x4000) return palettes[vram_address::palette_index(addr)];
  return 0;
}

#include "ppu/render/background.h"
#include "ppu/render/render_step.h"
