// Composition of one visible pixel from the background queue and the sprite line.
#include "ppu/ppu.h"
#include "ppu/vram_address.h"

namespace {

// Palette RAM entry of a sprite colour; the fold keeps a restored palette number in range.
uint8_t sprite_palette_entry(uint8_t palette_id, uint8_t pixel) {
  return vram_address::palette_index(uint16_t(palette_id * 4 + pixel));
}

}  // namespace

void Ppu::output_pixel(uint64_t px, bool rendering) {
  const auto& fifo = renderer.bg_fifo;
  const BgPixel bg = fifo.size() > x ? fifo[x] : BgPixel{0, 0};
  const uint8_t bg_pixel = bg.first;
  const uint64_t line = scanline;

  // Rendering off, or the left column with background clipping: the backdrop, and the sprite
  // pixel waiting there is neither drawn nor consumed.
  if (!rendering || (px < 8 && (mask & 0x02) == 0)) {
    frame_.set_pixel(px, line, palettes[0]);
    return;
  }

  auto& slot = renderer.spr_scanline[px];
  const std::optional<SpritePixel> spr = slot;
  slot.reset();

  uint8_t entry = 0;
  bool left_clipped = false;
  if (spr && (mask & 0x10) != 0 && !(bg_pixel != 0 && spr->priority == SpritePriority::Behind) &&
      spr->pixel != 0) {
    if (px < 8 && (mask & 0x04) == 0) {
      left_clipped = true;  // sprite clipping shows the backdrop, not the background
    } else {
      entry = sprite_palette_entry(spr->palette_id, spr->pixel);
    }
  } else if ((mask & 0x08) != 0 && bg_pixel != 0) {
    entry = uint8_t(((bg.second & 0x03) << 2) | (bg_pixel & 0x03));
  }

  // The hit looks at the queued background pixel whatever the priority or background enable,
  // and never happens in the rightmost column.
  if (spr && spr->is_sprite0 && bg_pixel != 0 && spr->pixel != 0 && (mask & 0x18) == 0x18 &&
      px != 255 && !left_clipped) {
    stat |= kStatSprite0Hit;
  }
  frame_.set_pixel(px, line, palettes[entry]);
}
