// The colours of the spans' tiles: the table of background colours for the palettes and mask in
// force, and the columns of a tile where a sprite pixel waits.
#include <cstring>

#include "ppu/ppu.h"
#include "ppu/render/tile_runs.h"

void Ppu::refresh_bg_colors() {
  // The emphasis bits pick the colour set, so they key the table too.
  const uint8_t background_on = mask & (kMaskBg | kMaskEmphasis);
  if (bg_colors_.valid && bg_colors_.background_on == background_on &&
      std::memcmp(bg_colors_.palettes.data(), palettes.data(), bg_colors_.palettes.size()) == 0)
    return;
  std::memcpy(bg_colors_.palettes.data(), palettes.data(), bg_colors_.palettes.size());
  bg_colors_.background_on = background_on;
  bg_colors_.valid = true;
  // Pixel 0, or any pixel with the background off, shows the backdrop.
  std::array<Frame::Rgba, 16> single;
  for (unsigned entry = 0; entry < 16; ++entry) {
    const bool opaque = (background_on & kMaskBg) != 0 && (entry & 3) != 0;
    single[entry] = frame_.rgba(palettes[opaque ? entry : 0]);
  }
  for (unsigned pair = 0; pair < 256; ++pair) {
    uint8_t bytes[8];
    std::memcpy(bytes, single[pair & 0x0F].data(), 4);
    std::memcpy(bytes + 4, single[pair >> 4].data(), 4);
    std::memcpy(&bg_colors_.pairs[pair], bytes, sizeof bytes);
  }
}

// The columns of a tile where a sprite pixel may wait; `shown` holds the tile's background
// entries, leftmost in the lowest nibble.
void Ppu::draw_sprite_columns(uint64_t px0, unsigned columns, uint32_t shown, uint8_t* out) {
  for (unsigned j = 0; j < 8; ++j) {
    if ((columns >> j & 1) == 0) continue;
    auto& slot = renderer.spr_scanline[px0 + j];
    if (!slot.has_value()) continue;
    const BgPixel bg = tile_detail::queue_entry(shown >> (4 * j));
    const uint8_t entry = compose_with_sprite(px0 + j, bg, *slot);
    slot.reset();
    std::memcpy(out + 4 * j, frame_.rgba(palettes[entry]).data(), 4);
  }
}
