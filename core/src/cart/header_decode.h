#pragma once
#include <cstdint>
#include <span>

#include "cart/cart_header.h"
#include "common/result.h"

// Decodes the 16-byte iNES / NES 2.0 header at the start of an image (the image itself is needed
// for the title near the end of PRG-ROM). Fails with the reason the header is not acceptable; an
// image shorter than its header declares is not a decoding failure (the loader refuses it).
Result<CartHeader> decode_header(std::span<const uint8_t> image);
