#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cart/cart_header.h"

// Whether a file name carries a PAL region tag, the way naming sets write them: a parenthesised
// group whose first region is (E), (Europe), (PAL), (Australia), (Germany), (France), (Spain),
// (Italy) or (Sweden), in any case.
bool name_has_pal_tag(std::string_view name);

// The television system an image's names choose: PAL for an old iNES header (which names none)
// when the file's name or its archive entry's carries a PAL tag; otherwise nothing (the header's
// own, NTSC for an old header).
std::optional<CartTiming> timing_from_names(std::span<const uint8_t> image,
                                            std::string_view file_name,
                                            std::string_view entry_name);
