// The input-script parser of varn-headless, and the player that walks a parsed script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = parse_input_script(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) {
    if (parsed.error().empty()) std::abort();
    return 0;
  }
  // An accepted script is in frame order, and the player reports each change from its frame on.
  const std::vector<InputChange>& changes = parsed.value();
  InputPlayer player(changes);
  for (size_t i = 0; i < changes.size(); ++i) {
    if (i > 0 && changes[i].frame < changes[i - 1].frame) std::abort();
    const bool last_of_frame = i + 1 == changes.size() || changes[i + 1].frame != changes[i].frame;
    if (last_of_frame && player.buttons_for(changes[i].frame) != changes[i].buttons) std::abort();
  }
  return 0;
}
