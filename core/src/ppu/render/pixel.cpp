// Composition of a visible pixel where a sprite pixel waits (the plain background case is inline
// in the render step).
#include "ppu/ppu.h"
#include "ppu/vram_address.h"

uint8_t Ppu::compose_with_sprite(uint64_t px, BgPixel bg, const SpritePixel& spr) {
  const uint8_t bg_pixel = bg.first;
  // With sprite clipping on, a sprite is simply absent from the left column: the background
  // shows through there, and no sprite-0 hit can happen.
  const bool clipped = px < 8 && (mask & kMaskSpritesLeft) == 0;
  uint8_t entry = 0;
  if (!clipped && (mask & kMaskSprites) != 0 &&
      !(bg_pixel != 0 && spr.priority == SpritePriority::Behind) && spr.pixel != 0) {
    // Sprite palettes are entries 16-31; the fold keeps a restored palette number in range.
    entry = vram_address::palette_index(uint16_t(spr.palette_id * 4 + spr.pixel));
  } else if ((mask & kMaskBg) != 0 && bg_pixel != 0) {
    entry = background_entry(bg);
  }
  // The hit looks at the queued background pixel whatever the priority, and never happens in
  // the rightmost column.
  if (spr.is_sprite0 && bg_pixel != 0 && spr.pixel != 0 &&
      (mask & kMaskRendering) == kMaskRendering && px != 255 && !clipped) {
    stat |= kStatSprite0Hit;
  }
  return entry;
}
