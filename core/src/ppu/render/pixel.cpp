// Composition of a visible pixel where a sprite pixel waits (the plain background case is inline
// in the render step).
#include "ppu/ppu.h"
#include "ppu/vram_address.h"

uint8_t Ppu::compose_with_sprite(uint64_t px, BgPixel bg, const SpritePixel& spr) {
  const uint8_t bg_pixel = bg.first;
  uint8_t entry = 0;
  bool left_clipped = false;
  if ((mask & 0x10) != 0 && !(bg_pixel != 0 && spr.priority == SpritePriority::Behind) &&
      spr.pixel != 0) {
    if (px < 8 && (mask & 0x04) == 0) {
      left_clipped = true;  // sprite clipping shows the backdrop, not the background
    } else {
      // Sprite palettes are entries 16-31; the fold keeps a restored palette number in range.
      entry = vram_address::palette_index(uint16_t(spr.palette_id * 4 + spr.pixel));
    }
  } else if ((mask & 0x08) != 0 && bg_pixel != 0) {
    entry = background_entry(bg);
  }
  // The hit looks at the queued background pixel whatever the priority or background enable,
  // and never happens in the rightmost column.
  if (spr.is_sprite0 && bg_pixel != 0 && spr.pixel != 0 && (mask & 0x18) == 0x18 && px != 255 &&
      !left_clipped) {
    stat |= kStatSprite0Hit;
  }
  return entry;
}
