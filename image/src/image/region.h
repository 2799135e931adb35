#pragma once
#include <optional>
#include <string_view>

#include "cart/cart_header.h"
#include "image/game_image.h"

// Which television system a game runs on. Auto keeps the header's, and for an old iNES header,
// which names none, looks for a PAL tag in the file's names; the others force one.
enum class Region : uint8_t { Auto, Ntsc, Pal, Dendy };

// "auto", "ntsc", "pal" or "dendy".
std::optional<Region> parse_region(std::string_view text);

// Whether a file name carries a PAL region tag, the way naming sets write them: a parenthesised
// group whose first region is (E), (Europe), (PAL), (Australia), (Germany), (France), (Spain),
// (Italy) or (Sweden), in any case.
bool name_has_pal_tag(std::string_view name);

// The television system to force on the console, or nothing for the header's own.
std::optional<CartTiming> forced_timing(Region region, const NamedGameImage& image);
