#pragma once
#include <cstdint>

#include "common/accuracy.h"
#include "host.h"

// The core's settings as the front end offers them (keys prefixed "varn_").

// Which television system runs the game: the one the image header names (NTSC when it names
// none), or one forced for every game. Taken when a game is loaded.
enum class RegionChoice : uint8_t { FromHeader, Ntsc, Pal, Dendy };
// Sprites per scanline: every in-range sprite (the console's power-up setting, as the desktop
// program and varn-headless run), or the hardware's 8 (games flicker as on a television).
enum class SpriteLimit : uint8_t { Unlimited, Eight };
// The 8 lines at the top and bottom that most televisions hid: shown, or cropped away.
enum class Overscan : uint8_t { Show, Crop };
// Players 3 and 4: no adapter, the NES Four Score, or the Famicom's four-player adapter.
enum class FourPlayers : uint8_t { Off, FourScore, Famicom };
// The colours the 64 colour indices get: the built-in palette, or the palette file `varn.pal`
// (64 or 512 colours) in the front end's system folder.
enum class PaletteChoice : uint8_t { BuiltIn, SystemFile };

struct CoreOptions {
  RegionChoice region = RegionChoice::FromHeader;
  // The simpler default rules, or open bus, dummy reads and NMI / DMA timing as the console has
  // them. Applies to the running game at once.
  Accuracy accuracy = Accuracy::Default;
  SpriteLimit sprite_limit = SpriteLimit::Unlimited;
  Overscan overscan = Overscan::Show;
  PaletteChoice palette = PaletteChoice::BuiltIn;
  FourPlayers four_players = FourPlayers::Off;

  friend bool operator==(const CoreOptions&, const CoreOptions&) = default;
};

// Tells the front end which options exist: the categorised form when it speaks option version 2
// or later, else the plain "Description; value|value" list every front end understands.
void declare_options(const Host& host);
// The current values; an option the front end does not answer, or answers with a value this core
// does not know, keeps its default.
CoreOptions read_options(const Host& host);
// Whether the user changed an option since the last read.
bool options_changed(const Host& host);
