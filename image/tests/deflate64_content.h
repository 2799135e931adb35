#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The content the committed Deflate64 fixture was compressed from. Random stretches over a
// four-letter alphabet repeat at distances of 54,000 and 40,000 bytes (beyond Deflate's 32 KiB
// window: distance codes 31 and 30), and a 70,000-byte run calls for matches longer than 258
// (length code 285). Changing this function invalidates tests/data/deflate64.zip.
inline std::vector<uint8_t> deflate64_fixture_content() {
  uint32_t state = 0x12345678;
  auto random_letters = [&state](std::vector<uint8_t>& out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      state = state * 1103515245u + 12345u;
      out.push_back(static_cast<uint8_t>('a' + ((state >> 16) & 3)));
    }
  };
  auto repeat_back = [](std::vector<uint8_t>& out, size_t distance, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(out[out.size() - distance]);
  };
  std::vector<uint8_t> out;
  random_letters(out, 54000);
  repeat_back(out, 54000, 54000);
  random_letters(out, 1000);
  repeat_back(out, 40000, 20000);
  out.insert(out.end(), 70000, 'z');
  random_letters(out, 500);
  return out;
}
