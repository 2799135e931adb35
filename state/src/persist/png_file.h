#pragma once
#include <cstdint>
#include <span>
#include <string>

// Writes a picture of 4-byte red, green, blue, alpha pixels, rows top to bottom, as a PNG file.
// An empty text on success, otherwise the reason it failed.
std::string write_png_rgba(const std::string& path, std::span<const uint8_t> rgba, int width,
                           int height);
