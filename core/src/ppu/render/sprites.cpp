// Sprite evaluation and sprite pattern fetches, both done at once on the sprite dot for the next
// line.
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ppu/ppu.h"
#include "ppu/render/tile_runs.h"

namespace {

// Bits x to x + 63 of a line's column bits, column x in bit 0.
uint64_t column_bits(const std::array<uint64_t, 4>& bits, uint64_t x) {
  const uint64_t word = x >> 6, shift = x & 63;
  const uint64_t low = bits[word] >> shift;
  if (shift == 0 || word == 3) return low;
  return low | (bits[word + 1] << (64 - shift));
}

// Sets columns x to x + 7 where `columns` (bits 0-7) has a bit; x is at most 255.
void set_column_bits(std::array<uint64_t, 4>& bits, uint64_t x, unsigned columns) {
  const uint64_t word = x >> 6, shift = x & 63;
  bits[word] |= uint64_t(columns) << shift;
  if (shift > 56 && word < 3) bits[word + 1] |= uint64_t(columns) >> (64 - shift);
}

// Bit k of a plane byte as byte k: a sprite row's eight 2-bit pixels build in two look-ups.
constexpr std::array<uint64_t, 256> kBitBytes = [] {
  std::array<uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k) table[b] |= uint64_t((b >> k) & 1) << (8 * k);
  return table;
}();

// Each byte with its bits in the opposite order.
constexpr std::array<uint8_t, 256> kReversedBits = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k) table[b] |= uint8_t(((b >> k) & 1) << (7 - k));
  return table;
}();

Sprite decode_sprite(const std::array<uint8_t, 256>& oam, unsigned index) {
  const uint8_t attr = oam[index + 2];
  Sprite s;
  s.index = index;
  s.y = oam[index];
  s.tile_id = oam[index + 1];
  s.palette_id = uint8_t((attr & 0x03) | 0x04);
  s.priority = (attr & 0x20) != 0 ? SpritePriority::Behind : SpritePriority::Front;
  s.flip_horizontal = (attr & 0x40) != 0;
  s.flip_vertical = (attr & 0x80) != 0;
  s.x = oam[index + 3];
  return s;
}

}  // namespace

void Ppu::evaluate_sprites() {
  auto& found = renderer.oam_tmp;
  found.clear();
  const unsigned height = (ctrl & 0x20) != 0 ? 16 : 8;
  unsigned in_range = 0;
  for (unsigned index = 0; index < 256; index += 4) {
    if (!sprite_on_line(oam[index], scanline, height)) continue;
    ++in_range;
    // The limit only decides what is drawn; the overflow flag counts every sprite in range.
    if (found.size() < oam_sprite_limit) found.push_back(decode_sprite(oam, index));
  }
  if (in_range >= 9) stat |= kStatOverflow;
}

// The same result from the table of sprites per line (the spans' way).
void Ppu::evaluate_sprites_from_rows() {
  auto& found = renderer.oam_tmp;
  found.clear();
  const unsigned height = (ctrl & 0x20) != 0 ? 16 : 8;
  const uint64_t on_line = sprite_rows_.on_line(oam, height, scanline);
  for (uint64_t bits = on_line; bits != 0 && found.size() < oam_sprite_limit; bits &= bits - 1)
    found.push_back(decode_sprite(oam, 4 * unsigned(std::countr_zero(bits))));
  if (std::popcount(on_line) >= 9) stat |= kStatOverflow;
}

// The per-dot model's fetch: each sprite in OAM order reads its row and stores it in the columns
// it gets.
void Ppu::fetch_sprites(bool rendering) {
  clear_sprite_line();
  if (!rendering) return;
  // The line starts empty, so the columns holding an opaque pixel of an earlier sprite are the
  // ones this fetch has given one.
  ColumnBits opaque{};
  for (const Sprite& sprite : renderer.oam_tmp) {
    const SpriteRow row = fetch_sprite_row<FetchPath::Board>(sprite, opaque);
    store_sprite_row(sprite, row, row.free);
  }
}

// The spans' fetch, for a line the caller has emptied: the same reads, in the same order, and the
// same sprite line, with each column stored once. A column ends up with the last sprite given it,
// so the rows are stored from the last sprite back, each into the columns no later sprite has
// taken. On a line where many sprites overlap (an OAM left at zero puts all 64 on the same eight
// columns) that is eight stores instead of one per sprite and column.
void Ppu::fetch_sprites_once() {
  const auto& found = renderer.oam_tmp;
  // A loaded list holds at most kMaxSprites; its length is checked when a state is loaded.
  std::array<SpriteRow, Renderer::kMaxSprites> rows;
  const std::size_t count = found.size() < rows.size() ? found.size() : rows.size();
  ColumnBits opaque{};
  if (hooks_.fetch_watch.any) [[unlikely]] {
    for (std::size_t i = 0; i < count; ++i)
      rows[i] = fetch_sprite_row<FetchPath::CachedPages>(found[i], opaque);
  } else {
    for (std::size_t i = 0; i < count; ++i)
      rows[i] = fetch_sprite_row<FetchPath::UnwatchedPages>(found[i], opaque);
  }
  ColumnBits stored{};
  for (std::size_t i = count; i-- > 0;) {
    if (rows[i].free == 0) continue;
    const uint64_t x = found[i].x;
    const unsigned columns = rows[i].free & ~unsigned(column_bits(stored, x));
    store_sprite_row(found[i], rows[i], columns);
    set_column_bits(stored, x, columns);
  }
}

// Only the columns that may hold a pixel need emptying; the rest are absent already.
void Ppu::clear_sprite_line() {
  for (std::size_t word = 0; word < sprite_columns_.size(); ++word) {
    for (uint64_t bits = sprite_columns_[word]; bits != 0; bits &= bits - 1)
      renderer.spr_scanline[word * 64 + unsigned(std::countr_zero(bits))].reset();
    sprite_columns_[word] = 0;
  }
  sprite0_stored_ = false;
}

// Reads a sprite's row for the line and works out the columns it gets: those on the line where no
// earlier (lower-index) sprite has an opaque pixel. An opaque pixel of an earlier sprite wins; a
// transparent one is overwritten. Adds the sprite's opaque columns to `opaque`.
template <FetchPath kPath>
Ppu::SpriteRow Ppu::fetch_sprite_row(const Sprite& s, ColumnBits& opaque) {
  // Row within the sprite; a restored list may hold any y, so the address is cut to 16 bits; the
  // reads answer every address.
  const uint64_t r = scanline - s.y;
  uint64_t addr = 0;
  if ((ctrl & 0x20) == 0) {
    const uint64_t table = (ctrl & 0x08) != 0 ? 0x1000 : 0x0000;
    addr = table + uint64_t(s.tile_id) * 16 + (s.flip_vertical ? 7 - r : r);
  } else {
    // 8x16 sprites take their pattern table from bit 0 of the tile number; the top half is the
    // even tile, and a vertical flip swaps the halves as well as the rows.
    const uint64_t table = (s.tile_id & 1) != 0 ? 0x1000 : 0x0000;
    const uint64_t half = uint64_t(r >= 8) ^ uint64_t(s.flip_vertical);
    const uint64_t row = s.flip_vertical ? 7 - (r & 7) : (r & 7);
    addr = table + (uint64_t(s.tile_id & 0xFE) + half) * 16 + row;
  }
  uint8_t low = sprite_fetch_read<kPath>(uint16_t(addr));
  uint8_t high = sprite_fetch_read<kPath>(uint16_t(addr + 8));
  if (s.x > 255) return {0, 0};
  // Bit 7 of a pattern byte is the leftmost pixel; turn it so that bit k is column x + k.
  if (!s.flip_horizontal) {
    low = kReversedBits[low];
    high = kReversedBits[high];
  }
  // Columns x to x + 7 as bits 0-7: those on the line, those an earlier sprite holds opaque.
  const unsigned on_line = s.x <= 248 ? 0xFFu : (0xFFu >> (s.x - 248));
  const unsigned taken = unsigned(column_bits(opaque, s.x)) & 0xFF;
  const unsigned free = on_line & ~taken;
  set_column_bits(opaque, s.x, free & (low | high));
  return {kBitBytes[low] | (kBitBytes[high] << 1), free};
}

// Stores a sprite's row into `columns` (bits 0-7 for columns x to x + 7, all on the line).
void Ppu::store_sprite_row(const Sprite& s, const SpriteRow& row, unsigned columns) {
  if (columns == 0) return;  // also a sprite past the line's end
  // A present slot as a whole, so that each column is one small copy.
  std::optional<SpritePixel> slot = SpritePixel{0, s.palette_id, s.priority, s.index == 0};
  static_assert(std::is_trivially_copyable_v<std::optional<SpritePixel>>);
  for (unsigned bits = columns; bits != 0; bits &= bits - 1) {
    const unsigned k = unsigned(std::countr_zero(bits));
    slot->pixel = uint8_t(row.pixels >> (8 * k));
    renderer.spr_scanline[s.x + k] = slot;
  }
  set_column_bits(sprite_columns_, s.x, columns);
  sprite0_stored_ = sprite0_stored_ || s.index == 0;
}
