/*
 * Loads the image bytes with their names, settles the timing, then builds the console from both; a
 * failing step ends the sequence with its own error text.
 */
#include "image/open_console.h"

#include "image/game_image.h"
#include "image/region.h"

Result<std::unique_ptr<Cpu>> open_console(const std::string& path, PowerUpOptions options,
                                          Pipes pipes) {
  using Opened = Result<std::unique_ptr<Cpu>>;
  auto image = open_named_game_image(path, pipes);
  if (!image) return Opened::failure(image.error());
  const NamedGameImage& named = image.value();
  // A timing set by the caller wins over the names.
  if (!options.timing)
    options.timing = timing_from_names(named.bytes, named.file_name, named.entry_name);
  auto created = Cpu::create(named.bytes, options);
  if (!created) return Opened::failure(created.error());
  return std::make_unique<Cpu>(std::move(created).value());
}
