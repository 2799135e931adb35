#include "image/open_console.h"

#include "image/game_image.h"

Result<std::unique_ptr<Cpu>> open_console(const std::string& path, Region region) {
  using Opened = Result<std::unique_ptr<Cpu>>;
  auto image = open_named_game_image(path);
  if (!image) return Opened::failure(image.error());
  auto created = Cpu::create(image.value().bytes, forced_timing(region, image.value()));
  if (!created) return Opened::failure(created.error());
  return std::make_unique<Cpu>(std::move(created).value());
}
