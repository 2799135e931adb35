#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/fields.h"
#include "ppu/render/bg_queue.h"

// Which background fetch the next odd dot of a fetch window performs.
enum class FetchStep : uint8_t { Nametbl = 0, Attribute = 1, PtrnLow = 2, PtrnHigh = 3 };
constexpr VariantNames<FetchStep, 4> variant_names(FetchStep) {
  return {"Nametbl", "Attribute", "PtrnLow", "PtrnHigh"};
}

// OAM attribute bit 5: whether a sprite pixel covers an opaque background pixel.
enum class SpritePriority : uint8_t { Front = 0, Behind = 1 };
constexpr VariantNames<SpritePriority, 2> variant_names(SpritePriority) {
  return {"Front", "Behind"};
}

// The background tile being fetched.
struct BgFetch {
  uint8_t tile_id = 0;
  uint8_t palette_id = 0;  // 0-3, from the attribute byte
  uint16_t tile_addr = 0;  // PPU address of the low pattern plane
  uint8_t tile_plane0 = 0;
  uint8_t tile_plane1 = 0;

  template <class V>
  void fields(V& visit) {
    visit("tile_id", tile_id);
    visit("palette_id", palette_id);
    visit("tile_addr", tile_addr);
    visit("tile_plane0", tile_plane0);
    visit("tile_plane1", tile_plane1);
  }
  friend bool operator==(const BgFetch&, const BgFetch&) = default;
};

// A sprite found in range for the next line, decoded from its four OAM bytes.
struct Sprite {
  uint64_t index = 0;      // OAM byte offset (0, 4, ..., 252); 0 is sprite 0
  uint64_t y = 0;          // OAM byte 0
  uint8_t tile_id = 0;     // OAM byte 1
  uint8_t palette_id = 0;  // (attribute AND 3) OR 4: sprite palettes 4-7
  SpritePriority priority = SpritePriority::Front;
  bool flip_horizontal = false;
  bool flip_vertical = false;
  uint64_t x = 0;  // OAM byte 3

  template <class V>
  void fields(V& visit) {
    visit("index", index);
    visit("y", y);
    visit("tile_id", tile_id);
    visit("palette_id", palette_id);
    visit("priority", priority);
    visit("flip_horizontal", flip_horizontal);
    visit("flip_vertical", flip_vertical);
    visit("x", x);
  }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// The sprite pixel waiting at one column of the next line.
struct SpritePixel {
  uint8_t pixel = 0;       // 0-3, 0 = transparent
  uint8_t palette_id = 0;  // 4-7
  SpritePriority priority = SpritePriority::Front;
  bool is_sprite0 = false;

  template <class V>
  void fields(V& visit) {
    visit("pixel", pixel);
    visit("palette_id", palette_id);
    visit("priority", priority);
    visit("is_sprite0", is_sprite0);
  }
  friend bool operator==(const SpritePixel&, const SpritePixel&) = default;
};

// The PPU's pixel pipeline state. The background queue is a ring and the sprite list a vector
// whose storage is reserved up front, so the dot path never allocates.
struct Renderer {
  static constexpr std::size_t kMaxSprites = 64;
  // Nine entries keep the queue aligned so that dot 1 shows pixel 0 of the leftmost tile.
  static constexpr std::size_t kBgFifoStartLength = 9;

  FetchStep state = FetchStep::Nametbl;
  BgFetch data;
  BgQueue bg_fifo;
  std::vector<Sprite> oam_tmp;
  std::array<std::optional<SpritePixel>, 256> spr_scanline{};

  Renderer() {
    bg_fifo.assign(kBgFifoStartLength, BgPixel{0, 0});
    oam_tmp.reserve(kMaxSprites);
  }

  template <class V>
  void fields(V& visit) {
    visit("state", state);
    visit("data", data);
    visit("bg_fifo", bg_fifo);
    visit("oam_tmp", oam_tmp);
    visit("spr_scanline", spr_scanline);
  }
  friend bool operator==(const Renderer&, const Renderer&) = default;
};
