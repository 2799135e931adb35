#include "image/region.h"

#include <array>
#include <cctype>

namespace {

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A group lists the regions a release was sold in, most important first: "(Europe, Brazil)" is
// the PAL cartridge, "(USA, Europe)" and "(Japan, USA)" the NTSC one. Only the first decides, and
// only whole names count, so "(Rev E)" is no tag.
bool group_is_pal(std::string_view group) {
  static constexpr std::array<std::string_view, 9> kPalTags = {
      "E", "Europe", "PAL", "Australia", "Germany", "France", "Spain", "Italy", "Sweden"};
  const std::string_view first = trimmed(group.substr(0, group.find(',')));
  for (std::string_view tag : kPalTags) {
    if (same_text(first, tag)) return true;
  }
  return false;
}

// An NES 2.0 header names its television system; an old one does not.
bool header_names_timing(std::span<const uint8_t> image) {
  return image.size() >= 16 && (image[7] & 0x0C) == 0x08;
}

}  // namespace

bool name_has_pal_tag(std::string_view name) {
  for (size_t open = name.find('('); open != std::string_view::npos;
       open = name.find('(', open + 1)) {
    const size_t close = name.find(')', open);
    if (close == std::string_view::npos) return false;
    if (group_is_pal(name.substr(open + 1, close - open - 1))) return true;
  }
  return false;
}

std::optional<CartTiming> timing_from_names(std::span<const uint8_t> image,
                                            std::string_view file_name,
                                            std::string_view entry_name) {
  if (header_names_timing(image)) return std::nullopt;
  if (name_has_pal_tag(file_name) || name_has_pal_tag(entry_name)) return CartTiming::PAL;
  return std::nullopt;
}
