/*
 * Offers the core's settings to the libretro front end and reads the chosen values back. One table
 * is turned into either of two lists, built on first use and kept from then on; declare_options
 * asks for the supported option version and hands over the matching list. read_options later
 * fetches each value by its key and translates the text into the fields of CoreOptions. Nothing is
 * cached between reads, so a caller can use options_changed to learn when to read again.
 */
#include "core_options.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// One option: key, labels and its values, the first being the default. Both the version-2
// definitions and the plain variable list are built from this table.
struct OptionValue {
  // The text that the front end hands back and read_options compares; label is for display only.
  const char* value;
  const char* label;
};
struct OptionEntry {
  const char* key;
  const char* category;
  const char* desc;
  const char* info;
  // An option may use all four slots, as the region does, and then has no null at its end. Loops
  // over the values must therefore check the array's size as well.
  std::array<OptionValue, 4> values;  // unused slots have a null value
};

// The table and read_options share these constants, so an option is read under the key it was
// declared with.
constexpr const char* kRegionKey = "varn_region";
constexpr const char* kSpriteLimitKey = "varn_sprite_limit";
constexpr const char* kOverscanKey = "varn_overscan";
constexpr const char* kPaletteKey = "varn_palette";
constexpr const char* kFourPlayersKey = "varn_four_players";
constexpr const char* kAccuracyKey = "varn_accuracy";

// The value texts appear again as literals in read_options, apart from the accuracy ones, which
// accuracy_from_name reads. A value renamed here alone would silently fall back to the default.
constexpr std::array<OptionEntry, 6> kOptions = {{
    {kRegionKey,
     "system",
     "Region",
     "Television system the console runs on: as the game image's header says, or NTSC, PAL or "
     "Dendy for every game. Takes effect when a game is loaded.",
     {{{"auto", "From the game image"}, {"ntsc", "NTSC"}, {"pal", "PAL"}, {"dendy", "Dendy"}}}},
    {kSpriteLimitKey,
     "video",
     "Sprite limit",
     "Every sprite on a line is drawn, or only 8 as on the console (games that show more "
     "flicker then, as on a television).",
     {{{"unlimited", "Unlimited"}, {"8", "8 per line"}, {nullptr, nullptr}, {nullptr, nullptr}}}},
    {kOverscanKey,
     "video",
     "Overscan",
     "Show the whole 240-line picture, or crop the 8 lines at the top and the bottom that "
     "televisions hid.",
     {{{"show", "Show all 240 lines"},
       {"crop", "Crop 8 lines top and bottom"},
       {nullptr, nullptr},
       {nullptr, nullptr}}}},
    {kPaletteKey,
     "video",
     "Palette",
     "Colours of the picture: the built-in palette, or the palette file varn.pal (64 or 512 "
     "colours of red, green and blue bytes) in the front end's system folder.",
     {{{"builtin", "Built-in"},
       {"file", "varn.pal in the system folder"},
       {nullptr, nullptr},
       {nullptr, nullptr}}}},
    {kFourPlayersKey,
     "system",
     "Four players",
     "Players 3 and 4 (ports 3 and 4) through the NES Four Score or the Famicom's four-player "
     "adapter, for the games that support one.",
     {{{"off", "Off"},
       {"four_score", "NES Four Score"},
       {"famicom", "Famicom adapter"},
       {nullptr, nullptr}}}},
    {kAccuracyKey,
     "system",
     "Accuracy",
     "The emulator's simpler rules, or the console's own: open bus, dummy reads, NMI and DMA "
     "timing as the hardware has them (for test programs and the few games that depend on "
     "them). Takes effect at once.",
     {{{"spec", "Default rules"},
       {"hardware", "Hardware-exact"},
       {nullptr, nullptr},
       {nullptr, nullptr}}}},
}};

// The category names in kOptions refer to these keys; the null row ends the list.
retro_core_option_v2_category kCategories[] = {
    {"system", "System", "Console hardware settings."},
    {"video", "Video", "Picture settings."},
    {nullptr, nullptr, nullptr},
};

// The version-2 definitions; the front end keeps the pointer, so they live as long as the library.
std::array<retro_core_option_v2_definition, kOptions.size() + 1>& v2_definitions() {
  static std::array<retro_core_option_v2_definition, kOptions.size() + 1> defs = [] {
    // Value-initialised, so value slots that the loop leaves alone stay null and end each option's
    // list. The extra element ends the list of options.
    std::array<retro_core_option_v2_definition, kOptions.size() + 1> out{};
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
      const OptionEntry& entry = kOptions[i];
      retro_core_option_v2_definition& d = out[i];
      d.key = entry.key;
      d.desc = entry.desc;
      d.desc_categorized = entry.desc;
      d.info = entry.info;
      d.category_key = entry.category;
      for (std::size_t v = 0; v < entry.values.size() && entry.values[v].value; ++v)
        d.values[v] = {entry.values[v].value, entry.values[v].label};
      d.default_value = entry.values[0].value;
    }
    return out;  // the last entry stays all null: the end of the list
  }();
  return defs;
}

// "Description; default|other" for front ends before option version 2.
std::array<retro_variable, kOptions.size() + 1>& plain_variables() {
  // Holds the strings that vars points into, so it has to live as long. The array never grows, so
  // its strings stay in place.
  static std::array<std::string, kOptions.size()> texts;
  static std::array<retro_variable, kOptions.size() + 1> vars = [] {
    std::array<retro_variable, kOptions.size() + 1> out{};
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
      const OptionEntry& entry = kOptions[i];
      // Overscan, for example, becomes "Overscan; show|crop".
      std::string text = std::string(entry.desc) + "; ";
      for (std::size_t v = 0; v < entry.values.size() && entry.values[v].value; ++v) {
        if (v > 0) text += "|";
        text += entry.values[v].value;
      }
      texts[i] = std::move(text);
      // The pointer is taken only after the text has reached its final place, since moving a
      // string can change where its characters are.
      out[i] = {entry.key, texts[i].c_str()};
    }
    return out;
  }();
  return vars;
}

// The value the front end holds for a key, or null.
const char* value_of(const Host& host, const char* key) {
  retro_variable var{key, nullptr};
  if (!host.ask(RETRO_ENVIRONMENT_GET_VARIABLE, &var)) return nullptr;
  return var.value;
}

// Null matches nothing, so an option that the front end doesn't know simply keeps its default.
bool is(const char* value, const char* wanted) {
  return value != nullptr && std::strcmp(value, wanted) == 0;
}

}  // namespace

void declare_options(const Host& host) {
  // Stays 0 if the front end doesn't answer, which leads to the plain variable list.
  unsigned version = 0;
  if (host.ask(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2) {
    // This struct may be local because it only points to the static lists.
    retro_core_options_v2 options{kCategories, v2_definitions().data()};
    // The return value only says whether categories are shown; the options are taken either way.
    host.ask(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options);
    return;
  }
  host.ask(RETRO_ENVIRONMENT_SET_VARIABLES, plain_variables().data());
}

// Only values other than the default are looked for: "auto", "unlimited", "show", "builtin" and
// "off" have no line of their own. A missing or unknown value has the same effect and leaves the
// field as CoreOptions sets it.
CoreOptions read_options(const Host& host) {
  CoreOptions options;
  if (is(value_of(host, kPaletteKey), "file")) options.palette = PaletteChoice::SystemFile;
  const char* region = value_of(host, kRegionKey);
  if (is(region, "ntsc")) options.region = RegionChoice::Ntsc;
  if (is(region, "pal")) options.region = RegionChoice::Pal;
  if (is(region, "dendy")) options.region = RegionChoice::Dendy;
  if (is(value_of(host, kSpriteLimitKey), "8")) options.sprite_limit = SpriteLimit::Eight;
  const char* four = value_of(host, kFourPlayersKey);
  if (is(four, "four_score")) options.four_players = FourPlayers::FourScore;
  if (is(four, "famicom")) options.four_players = FourPlayers::Famicom;
  if (is(value_of(host, kOverscanKey), "crop")) options.overscan = Overscan::Crop;
  if (const char* accuracy = value_of(host, kAccuracyKey)) {
    if (auto chosen = accuracy_from_name(accuracy)) options.accuracy = *chosen;
  }
  return options;
}

bool options_changed(const Host& host) {
  bool changed = false;
  // Both the call and the flag must say yes; a front end that doesn't support the query counts as
  // unchanged.
  return host.ask(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &changed) && changed;
}
