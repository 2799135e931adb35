#pragma once
#include <cstdint>
#include <span>

#include "cart/cart.h"
#include "common/result.h"

// Builds the cartridge that plays an NSF file: the player's page and the tune's program as
// PRG-ROM, 8 KB of PRG-RAM and the vector RAM, CHR-RAM for the idle PPU, and the player board.
// Prints a "Loaded NSF: " line; refuses a header the player cannot play, with the reason.
Result<Cart> load_nsf_cart(std::span<const uint8_t> file);
