#include "font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternDestroyer {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDestroyer>;

struct ConfigDestroyer {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDestroyer>;

// Bold sans-serif reads well in small sizes over a busy picture; a scalable face is required
// because the text is rendered at whatever size it is drawn.
constexpr char kFontPattern[] = "sans-serif:style=Bold:scalable=true";

}  // namespace

Result<std::string> find_message_font() {
  const Config config(FcInitLoadConfigAndFonts());
  if (!config) return Result<std::string>::failure("fontconfig could not be set up");
  const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern)));
  if (!pattern) return Result<std::string>::failure("fontconfig could not read its pattern");
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return Result<std::string>::failure("no font installed");
  }
  return std::string(reinterpret_cast<const char*>(file));
}
