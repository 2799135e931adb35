#include "state/utf8.h"

#include <cstdint>

namespace {

// Length of the sequence a lead byte opens, 0 for a byte that cannot start one.
int sequence_length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the second byte narrows for some lead bytes: it rules out overlong
// forms, UTF-16 surrogates and code points above U+10FFFF.
bool second_byte_ok(uint8_t lead, uint8_t b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}

}  // namespace

std::optional<std::string> utf8_problem(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    int len = sequence_length(lead);
    if (len == 0) return "invalid utf-8 sequence of 1 bytes from index " + std::to_string(i);
    int good = 1;
    while (good < len && i + good < text.size()) {
      uint8_t b = static_cast<uint8_t>(text[i + good]);
      bool ok = good == 1 ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
      if (!ok) break;
      ++good;
    }
    if (good < len) {
      if (i + good >= text.size())
        return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      return "invalid utf-8 sequence of " + std::to_string(good) + " bytes from index " +
             std::to_string(i);
    }
    i += len;
  }
  return std::nullopt;
}
