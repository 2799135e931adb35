#pragma once
#include <span>
#include <string>

#include "common/result.h"
#include "frame/frame.h"

// A palette file: raw red, green, blue bytes, either 64 colours (192 bytes) for the colour
// numbers $00-$3F, or 512 colours (1,536 bytes): those 64 again under each of the 8
// combinations of the mask register's emphasis bits (set n at colour n x 64, bit 0 red, bit 1
// green, bit 2 blue). Any other size is refused with a plain reason.
Result<Frame::ColorTable> colors_from_palette_bytes(std::span<const uint8_t> bytes);
Result<Frame::ColorTable> load_palette_file(const std::string& path);
