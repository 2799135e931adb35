// An archive's bytes through the image opener: entry 0 with its decompression and CRC check, or
// the bytes themselves when they are not an archive that opens that far.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/game_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game_image_from_bytes(std::span<const uint8_t>(data, size));
  return 0;
}
